#pragma once
// A balloon hint: a bold title and lines of text in a rounded box whose arrow points at a spot, gone
// after a while. The chart shows one for a clicked point; TMainForm shows one for a middle click on the
// tray icon.

#include <QString>
#include <QWidget>

namespace fw {

class Balloon : public QWidget {
  Q_OBJECT
 public:
  enum class Arrow { TopLeft, TopRight };

  // Shows a new balloon whose arrow tip is at `tip` (global coordinates); it deletes itself after `ms`
  // or at a click.
  static Balloon* Show(QPoint tip, const QString& title, const QString& text, Arrow arrow, int ms,
                       QWidget* parent = nullptr);

  QString Title() const { return title_; }
  QString Text() const { return text_; }
  Arrow ArrowCorner() const { return arrow_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Balloon(const QString& title, const QString& text, Arrow arrow, QWidget* parent);
  QRect BodyRect() const;

  QString title_, text_;
  Arrow arrow_;
};

}  // namespace fw
