#pragma once
// The window «Подробное решение»: the worked solution of the equation in the
// main window's coefficient fields, its exact roots and its graph, to copy,
// save as a picture, print or save as a PDF. It only reads the main window
// (the fields, the rounding selector and the result shown with the equation
// it was solved for) and changes nothing there.

#include "calc/steps.h"
#include "files/diskfile.h"

#include <QRect>
#include <QWidget>

#include <functional>

class Form1;
class ParabolaGraph;
class QLabel;
class QPrinter;
class QPushButton;
class QSplitter;
class QTextBrowser;

class SolutionWindow : public QWidget {
    Q_OBJECT
public:
    // A window of its own over the main window, closed with it.
    explicit SolutionWindow(Form1 *form);

    // In idle time after the main window's first picture: loads the faces
    // this window's texts are set in and renders their glyphs, so that its
    // first opening waits for its content only. Makes no widget.
    static void loadFacesAfterFirstPaint(Form1 *form);

    // Reads the coefficient fields again and shows their solution.
    void refresh();

    // The verdict and the steps as plain text, as «Копировать» copies them.
    QString stepsText() const;
    const calc::Explanation &explanation() const { return explanation_; }

    // Writes the graph as it is shown, on white: SVG for a name ending in
    // ".svg", else PNG. The file is replaced whole or not at all; a failure
    // leaves an earlier file at the path as it was and says why.
    files::Status saveGraph(const QString &path) const;

    QLabel *verdictLabel;
    QTextBrowser *stepsView;
    ParabolaGraph *graph;
    QPushButton *copyButton;
    QPushButton *saveButton;
    QPushButton *printButton; // «Печать…», also Ctrl+P
    QPushButton *pdfButton;   // «Сохранить как PDF…»

    // How «Сохранить график…» asks for the file name; tests replace it.
    std::function<QString()> askSavePath;
    // The steps and the graph on A4 as a PDF file, replaced whole or not at
    // all as the graph's picture is.
    files::Status savePdf(const QString &path) const;
    // How «Сохранить как PDF…» asks for the file name; tests replace it.
    std::function<QString()> askPdfPath;
    // How «Печать…» asks for the printer in the system's print dialog;
    // false when the user cancels. Tests replace it.
    std::function<bool(QPrinter &printer)> askPrinter;

    // How the window tells the user of a failure; empty means a message box
    // over it. Tests replace it.
    std::function<void(const QString &text)> showMessage;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The parts of the window, made by the constructor in this order; Tab
    // goes through the widgets in the order they are made.
    void makeVerdictLabel();
    void makeStepsView();
    QSplitter *stepsBesideGraph(); // the steps and the graph side by side
    void makeButtons();            // the buttons and Ctrl+P, with what they do
    void layOut(QSplitter *split); // the verdict, the split, the graph's keys, the buttons
    // The system's dialogs for askSavePath, askPdfPath and askPrinter.
    void askThroughDialogs();
    void showSteps();
    void copySteps() const;
    void saveGraphAs();
    void savePdfAs();
    void print();
    void tell(const QString &text);

    Form1 *form_;
    calc::Explanation explanation_;
};
