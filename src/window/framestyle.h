#pragma once

#include <QGroupBox>

class QStyle;

namespace ui {

// The style of the window's frames: the program's own style, with each
// frame's caption on its top line, 7 pixels from its left edge, and the line
// 6 pixels below the frame's top, so that controls placed from the frame's
// top-left corner sit below the caption. One for the program, made on first
// use and owned by the application object.
QStyle *frameStyle();

// A frame of the window in frameStyle(). It draws only its line and its
// caption, so a repaint of a control inside it that touches neither leaves
// the frame's drawing out.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    Frame(const QString &caption, QWidget *parent);
protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
private:
    QRegion drawnRegion() const; // where the line and the caption may put a pixel
    // The region as last measured, for the size and caption it was measured at.
    mutable QRegion drawn_;
    mutable QSize drawnSize_;
    mutable QString drawnTitle_;
};

} // namespace ui
