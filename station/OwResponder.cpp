#include "station/OwResponder.h"

#include <optional>
#include <string_view>
#include <vector>

#include "station/OwDeviceFiles.h"

namespace fw::ow {
namespace {

// What a request's path names: the root, a device's directory or one of its files.
struct Target {
  std::string prefix;  // how the names listed below it begin: "", "/uncached", "/10.67C6697351FF"
  const OwDevice* device = nullptr;
  std::string_view file;  // empty: a directory

  bool Directory() const { return file.empty(); }
};

// The path as owserver parses it: components between single slashes, an optional "uncached" first (the
// snapshot is all there is, so it changes nothing), a device, a file; a directory may end in a slash.
std::optional<Target> Resolve(std::string_view path, const OwSnapshot& snapshot) {
  if (path.starts_with('/')) path.remove_prefix(1);
  const bool slashEnded = path.ends_with('/');
  if (slashEnded) path.remove_suffix(1);
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const size_t end = path.find('/');
    parts.push_back(path.substr(0, end));
    if (parts.back().empty()) return std::nullopt;
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
    if (end != std::string_view::npos && path.empty()) return std::nullopt;
  }
  Target target;
  size_t next = 0;
  if (next < parts.size() && parts[next] == "uncached") target.prefix = "/" + std::string(parts[next++]);
  if (next < parts.size()) {
    target.device = FindDevice(snapshot, parts[next]);
    if (!target.device) return std::nullopt;
    target.prefix += "/" + std::string(parts[next++]);
  }
  if (next < parts.size()) {
    if (!HasFile(*target.device, parts[next]) || slashEnded) return std::nullopt;
    target.file = parts[next++];
  }
  if (next < parts.size()) return std::nullopt;
  return target;
}

class ReplyWriter {
 public:
  ReplyWriter(const Request& request, bool keepOpen) : keepOpen_(keepOpen) {
    flags_ = keepOpen ? request.header.flags | kFlagPersistent : request.header.flags & ~kFlagPersistent;
  }

  // One message: `data` goes out whole, `size` and `offset` as the message type has them.
  ReplyWriter& Message(int32_t ret, std::string_view data = {}, int32_t size = 0, int32_t offset = 0) {
    AppendHeader(reply_.bytes, {0, static_cast<int32_t>(data.size()), ret, flags_, size, offset});
    reply_.bytes += data;
    return *this;
  }
  Reply Done(bool close = false) {
    reply_.keepOpen = keepOpen_ && !close;
    return std::move(reply_);
  }

 private:
  Reply reply_;
  bool keepOpen_;
  uint32_t flags_;
};

struct Listing {
  std::vector<std::string> entries;
  uint32_t flags = 0;  // the listed devices' flags, which owserver sends in the offset word
};

Listing List(const Target& target, const OwSnapshot& snapshot, uint32_t flags, bool slashDirectories) {
  Listing listing;
  if (target.device) {
    for (const std::string_view name : FileNames(*target.device))
      listing.entries.push_back(target.prefix + "/" + std::string(name));
    return listing;
  }
  for (const OwDevice& device : snapshot.devices) {
    listing.entries.push_back(target.prefix + "/" + DeviceName(device, flags) +
                              (slashDirectories ? "/" : ""));
    listing.flags |= ListingFlags(device);
  }
  return listing;
}

// msgDir: an entry per message, then an empty message with the flags.
void ListEach(ReplyWriter& reply, const Listing& listing) {
  for (const std::string& entry : listing.entries)
    reply.Message(0, entry + std::string(1, '\0'), static_cast<int32_t>(entry.size()));
  reply.Message(0, {}, 0, static_cast<int32_t>(listing.flags));
}

// msgDirAll: the entries in one message, separated by commas and ended by a NUL.
void ListAll(ReplyWriter& reply, const Listing& listing) {
  std::string joined;
  for (const std::string& entry : listing.entries)
    joined += (joined.empty() ? "" : ",") + entry;
  const int32_t size = static_cast<int32_t>(joined.size());
  if (!joined.empty()) joined += '\0';
  reply.Message(0, joined, size, static_cast<int32_t>(listing.flags));
}

void Read(ReplyWriter& reply, const Header& header, const Target& target, bool current) {
  if (header.size <= 0) {
    reply.Message(kErrMessageSize);
    return;
  }
  if (target.Directory()) {
    reply.Message(kErrIsDirectory);
    return;
  }
  const FileContent content = ReadFile(*target.device, target.file, current, header.flags);
  if (content.code != 0) {
    reply.Message(content.code);
    return;
  }
  if (header.offset < 0 || static_cast<size_t>(header.offset) >= content.text.size()) {
    reply.Message(0);
    return;
  }
  const std::string_view data =
      std::string_view(content.text)
          .substr(static_cast<size_t>(header.offset), static_cast<size_t>(header.size));
  const auto length = static_cast<int32_t>(data.size());
  reply.Message(length, data, length, header.offset);
}

void Presence(ReplyWriter& reply, const Target& target, bool current) {
  if (!target.device) {
    reply.Message(0, std::string(8, '\0'));
    return;
  }
  if (!current || !target.device->answered) {
    reply.Message(kErrNoSuchPath);
    return;
  }
  reply.Message(0, std::string_view(reinterpret_cast<const char*>(target.device->rom.data()), 8));
}

}  // namespace

Reply Respond(const Request& request, const OwSnapshot& snapshot, std::chrono::steady_clock::time_point now,
              bool mayPersist) {
  const Header& header = request.header;
  ReplyWriter reply(request, mayPersist && (header.flags & kFlagPersistent));
  switch (header.type) {
    case msgNop:
      return reply.Message(0).Done();
    case msgRead:
    case msgWrite:
    case msgDir:
    case msgPresence:
    case msgDirAll:
    case msgGet:
    case msgDirAllSlash:
    case msgGetSlash:
      break;
    default:
      return reply.Message(kErrUnknownMessage).Done();
  }
  // owserver gives up on a path that does not end within the payload, and on the connection with it.
  if (!request.pathTerminated) return reply.Message(kErrNoSuchPath).Done(true);
  if (header.payload == 0) return reply.Message(kErrBadMessage).Done();
  const std::optional<Target> target = Resolve(request.path, snapshot);
  if (!target) return reply.Message(kErrNoSuchPath).Done();
  const bool current = now < snapshot.expires;
  const bool get = header.type == msgGet || header.type == msgGetSlash;
  if (header.type == msgWrite) {
    reply.Message(kErrReadOnly);
  } else if (header.type == msgPresence) {
    Presence(reply, *target, current);
  } else if (header.type == msgRead || (get && !target->Directory())) {
    Read(reply, header, *target, current);
  } else if (!target->Directory()) {
    reply.Message(kErrNotDirectory);
  } else {
    const bool slash = header.type == msgDirAllSlash || header.type == msgGetSlash;
    const Listing listing = List(*target, snapshot, header.flags, slash);
    header.type == msgDir ? ListEach(reply, listing) : ListAll(reply, listing);
  }
  return reply.Done();
}

Reply RefuseOversize(const Header& request) {
  ReplyWriter reply(Request{request, {}, {}, true}, false);
  return reply.Message(kErrMessageSize).Done(true);
}

}  // namespace fw::ow
