#include "about/form2.h"

#include "window/form1.h"

Form2::Form2(QWidget *parent) : QDialog(parent) {}

void Form1::mnuAbout_Click() {}
