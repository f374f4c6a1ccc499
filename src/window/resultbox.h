#pragma once
// A box that shows a result: its text can be selected with the mouse or, once
// clicked, with the keyboard, and copied (Ctrl+C copies the whole text while
// nothing is selected); a text too long for the box shows whole in the tooltip.
// Only a click gives it the focus: Tab passes it by.

#include "window/toolkit.h"

namespace ui {

class ResultBox : public Label {
    Q_OBJECT
public:
    explicit ResultBox(QWidget *parent = nullptr);
    // Whether the whole text fits inside the box's frame.
    bool textFits() const;
protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace ui
