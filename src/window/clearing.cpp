// The change handlers of the five number fields and the Clear fields button.

#include "window/form1.h"

void Form1::Text1_Change() { Command2->setEnabled(true); }
void Form1::Text2_Change() { Command2->setEnabled(true); }
void Form1::Text3_Change() { Command2->setEnabled(true); }
void Form1::Text5_Change() { Command2->setEnabled(true); }

void Form1::Text4_Change()
{
    if (Check1->isTicked())
        Text5->setText(Text4->text());
    Command2->setEnabled(true);
}

// Each emptying runs the field's change handler, which enables the button
// again; so disabling it is the last step, after the focus has left it.
void Form1::Command2_Click()
{
    Text1->setText(QString());
    Text2->setText(QString());
    Text3->setText(QString());
    Text4->setText(QString());
    Text5->setText(QString());
    Label7->setText(QString());
    Label11->setText(QString());
    ui::moveFocus(Text1);
    Command2->setEnabled(false);
}
