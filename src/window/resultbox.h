#pragma once
// A box that shows a result: its text can be selected with the mouse or, once
// clicked, with the keyboard, and copied (Ctrl+C copies the whole text while
// nothing is selected); a text too long for the box shows whole in the tooltip.
// Only a click gives it the focus: Tab passes it by.
//
// QLabel lays a new text out at each step of taking it and of preparing to
// draw it (five times for one text); the box lays it out once, with the
// final width and options, when it is first drawn or used.
//
// While nothing in it is selected and it has no focus (no cursor to show),
// the box draws its text with one text layout of its own, where QLabel draws
// it through its document, once a probe after its first text found the two
// drawings the same to the pixel; the document is laid out when it is used.
//
// Qt makes the control that selects the text when the box first gets a text,
// and lays it out empty once in the application's font before it takes the
// box's; both faces are loaded in idle time after the box is first drawn, so
// that the first result does not wait for them.

#include "window/toolkit.h"

namespace ui {

class ResultBox : public Label {
    Q_OBJECT
public:
    explicit ResultBox(QWidget *parent = nullptr);
    // Whether the whole text fits inside the box's frame.
    bool textFits() const;
    // Shows the text: QLabel::setText with the layout left until it is needed.
    void setText(const QString &text);
    // Whether the box draws its text itself, as the probe allows.
    bool drawsPlainText() const { return plainText_; }
protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadFacesOfFirstText() const;
    bool drawPlainText(const QRegion &asked); // the region the paint asks for
    void probePlainText();
    bool facesAsked_ = false;
    bool plainText_ = false;
    bool probeAsked_ = false;
    bool drewPlain_ = false; // by the last paint
    enum class Drawing { AsAsked, Label, Plain };
    Drawing forced_ = Drawing::AsAsked; // while the probe draws
};

} // namespace ui
