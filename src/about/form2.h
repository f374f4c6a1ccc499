#pragma once
// The About window.

#include <QDialog>

class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);
};
