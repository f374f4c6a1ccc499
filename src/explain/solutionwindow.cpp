#include "explain/solutionwindow.h"

#include "explain/parabolagraph.h"
#include "explain/solutionpaper.h"
#include "explain/placement.h"
#include "files/diskfile.h"
#include "window/accessibility.h"
#include "window/desktop.h"
#include "window/form1.h"
#include "window/toolkit.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTextDocument>
#include <QTimer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A colour between the text and the background of a palette: the secondary
// lines of the steps, readable on a light and on a dark desktop alike.
QString mixed(const QPalette &palette, double textShare)
{
    const QColor text = palette.color(QPalette::Text), base = palette.color(QPalette::Base);
    const auto mix = [&](int t, int b) {
        return static_cast<int>(std::lround(t * textShare + b * (1 - textShare)));
    };
    return QColor(mix(text.red(), base.red()), mix(text.green(), base.green()), mix(text.blue(), base.blue()))
        .name();
}

QFont stepsFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    return font;
}

// The verdict in bold, in the window's own font.
QFont verdictFont()
{
    QFont font;
    font.setBold(true);
    return font;
}

// The steps of an example, laid out in the steps' font and drawn at each
// quarter pixel: that loads the faces of their plain, bold and large text
// and of the characters that come from another face, as the steps view
// would on its first picture.
void loadStepsFaces(const QString &selector)
{
    calc::EquationTexts texts;
    texts.a = "1";
    texts.b = "-3,5";
    texts.c = "2,25";
    texts.selector = selector.toStdString();
    QTextDocument document;
    document.setDefaultFont(stepsFont());
    document.setHtml(paper::stepsHtml(calc::explainEquation(texts), QStringLiteral("#808080")));
    document.setTextWidth(500);
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    for (int q = 0; q < 4; ++q) {
        painter.translate(0.25, 0);
        document.drawContents(&painter);
    }
}

// Runs `job` once, in idle time after the first paint of `watched`.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *watched, std::function<void()> job) : QObject(watched), job_(std::move(job))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                job_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> job_;
};

} // namespace

void SolutionWindow::loadFacesAfterFirstPaint(Form1 *form)
{
    new AfterFirstPaint(form, [form] {
        loadStepsFaces(form->Combo1->currentText());
        ParabolaGraph::loadFaces();
        const QString labels = QStringLiteral(
            "КопироватьСохранитьграфикПечатьPDF… Колесо мыши или +/− — масштаб, "
            "перетаскивание или стрелки — сдвиг, двойной щелчок или Home — "
            "исходный вид");
        ui::cacheGlyphs(QApplication::font(), labels);
        ui::cacheGlyphs(verdictFont(), QStringLiteral("Уравнение не квадратное: bx + c = 0 В главном окне "
                                                      "показан результат другого уравнения; «»"));
    });
}

SolutionWindow::SolutionWindow(Form1 *form) : QWidget(form, Qt::Window), form_(form)
{
    setObjectName(QStringLiteral("solutionWindow"));
    setWindowTitle(QStringLiteral("Подробное решение"));
    // The main window's icon itself, whose pictures are drawn already.
    setWindowIcon(form->windowIcon());
    // The program ends with its main window, not with this one.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A window to screen readers, named by its title, as the main window is;
    // Qt would present a plain widget as a nameless client area.
    ui::presentWithRole(this, QAccessible::Window);

    makeVerdictLabel();
    makeStepsView();
    graph = new ParabolaGraph(this);
    // A picture to screen readers; its description tells what it shows.
    ui::presentWithRole(graph, QAccessible::Graphic);
    QSplitter *split = stepsBesideGraph();
    makeButtons();
    layOut(split);

    connect(form, &Form1::solveDone, this, [this] {
        if (isVisible())
            refresh();
    });
    askThroughDialogs();
    resize(1040, 580);
}

void SolutionWindow::makeVerdictLabel()
{
    verdictLabel = new QLabel(this);
    verdictLabel->setObjectName(QStringLiteral("verdict"));
    verdictLabel->setWordWrap(true);
    verdictLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    verdictLabel->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4e5; color: #7a3b00; border: 1px solid #e8b070;"
                       " border-radius: 3px; padding: 6px; }"));
    verdictLabel->setFont(verdictFont());
    // Read by its text: the reason itself, not a fixed name.
    ui::presentByText(verdictLabel);
}

void SolutionWindow::makeStepsView()
{
    stepsView = new QTextBrowser(this);
    stepsView->setObjectName(QStringLiteral("steps"));
    stepsView->setAccessibleName(QStringLiteral("Решение по шагам"));
    stepsView->setOpenLinks(false);
    // Read-only text with a caret: Tab reaches it, the arrows move through
    // it line by line, as a screen reader follows.
    stepsView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    stepsView->setFocusPolicy(Qt::StrongFocus);
    // Qt calls read-only text a label, which a screen reader reads whole;
    // as text it is read line by line, the caret following.
    ui::presentWithRole(stepsView, QAccessible::EditableText);
    stepsView->installEventFilter(this); // its colours follow the desktop's palette
    stepsView->setMinimumWidth(300);
    stepsView->setFont(stepsFont());
}

QSplitter *SolutionWindow::stepsBesideGraph()
{
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(stepsView);
    split->addWidget(graph);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    return split;
}

void SolutionWindow::makeButtons()
{
    copyButton = new ui::Button(QStringLiteral("&Копировать"), this);
    copyButton->setObjectName(QStringLiteral("copy"));
    copyButton->setEnabled(false); // nothing to copy before the first steps
    saveButton = new ui::Button(QStringLiteral("Сохранить &график…"), this);
    saveButton->setObjectName(QStringLiteral("saveGraph"));
    printButton = new ui::Button(QStringLiteral("&Печать…"), this);
    printButton->setObjectName(QStringLiteral("print"));
    printButton->setToolTip(QStringLiteral("Печать решения и графика (Ctrl+P)"));
    pdfButton = new ui::Button(QStringLiteral("Сохранить как &PDF…"), this);
    pdfButton->setObjectName(QStringLiteral("savePdf"));
    connect(copyButton, &QPushButton::clicked, this, &SolutionWindow::copySteps);
    connect(saveButton, &QPushButton::clicked, this, &SolutionWindow::saveGraphAs);
    connect(printButton, &QPushButton::clicked, this, &SolutionWindow::print);
    connect(pdfButton, &QPushButton::clicked, this, &SolutionWindow::savePdfAs);
    auto *printKey = new QShortcut(QKeySequence::Print, this);
    connect(printKey, &QShortcut::activated, this, [this] {
        if (printButton->isEnabled())
            print();
    });
}

void SolutionWindow::layOut(QSplitter *split)
{
    auto *hint = new QLabel(QStringLiteral("Колесо мыши или +/− — масштаб, перетаскивание или стрелки — "
                                           "сдвиг, двойной щелчок или Home — исходный вид"),
                            this);
    hint->setForegroundRole(QPalette::PlaceholderText);
    hint->setWordWrap(true); // a narrow window wraps it rather than growing
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(copyButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(printButton);
    buttons->addWidget(pdfButton);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(verdictLabel);
    layout->addWidget(split, 1);
    // The graph's keys under it, on a line of their own: beside four
    // buttons a narrow window would squeeze them into a column.
    layout->addWidget(hint);
    layout->addLayout(buttons);
}

void SolutionWindow::askThroughDialogs()
{
    askSavePath = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить график"),
                                            QStringLiteral("график.png"),
                                            QStringLiteral("Рисунок PNG (*.png);;Рисунок SVG (*.svg)"));
    };
    askPdfPath = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить как PDF"),
                                            QStringLiteral("решение.pdf"),
                                            QStringLiteral("Документ PDF (*.pdf)"));
    };
    askPrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Печать решения"));
        return dialog.exec() == QDialog::Accepted;
    };
}

void SolutionWindow::refresh()
{
    calc::EquationTexts texts;
    texts.a = form_->Text1->text().toStdString();
    texts.b = form_->Text2->text().toStdString();
    texts.c = form_->Text3->text().toStdString();
    texts.selector = form_->Combo1->currentText().toStdString();
    explanation_ = calc::explainEquation(texts);

    QStringList top;
    if (!explanation_.verdict.empty())
        top << QString::fromStdString(explanation_.verdict);
    // The fields may no longer hold the equation whose result the main
    // window shows: changed after «Решить», or a journal entry selected.
    const Form1::SolvedResult &solved = form_->lastSolved;
    const QString shown = form_->Label7->text();
    if (!shown.isEmpty()
        && (shown != solved.result || solved.a != form_->Text1->text() || solved.b != form_->Text2->text()
            || solved.c != form_->Text3->text()))
        top << QStringLiteral("В главном окне показан результат «%1» другого уравнения; здесь решено "
                              "уравнение из полей a, b и c, как они стоят сейчас.")
                   .arg(shown);
    verdictLabel->setText(top.join(u'\n'));
    verdictLabel->setVisible(!top.isEmpty());
    showSteps();
    graph->setExplanation(explanation_);
    // Steps to copy only when there are steps: a verdict alone (an empty or
    // bad field) stands beside the hint that there are none.
    copyButton->setEnabled(!explanation_.lines.empty());
    saveButton->setEnabled(graph->hasCurve());
    printButton->setEnabled(!explanation_.lines.empty());
    pdfButton->setEnabled(!explanation_.lines.empty());
}

// The steps in the colours of the desktop's palette, made anew when the
// palette changes.
void SolutionWindow::showSteps()
{
    const QPalette &palette = stepsView->palette();
    QString body = paper::stepsHtml(explanation_, mixed(palette, 0.72));
    if (explanation_.lines.empty())
        body = QStringLiteral("<p style='color:") + mixed(palette, 0.6)
               + QStringLiteral(
                   "'>Шагов решения нет: сначала введите в главном окне коэффициенты a, b и c.</p>");
    stepsView->setHtml(body);
}

bool SolutionWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == stepsView && event->type() == QEvent::PaletteChange)
        showSteps();
    return QWidget::eventFilter(watched, event);
}

QString SolutionWindow::stepsText() const { return QString::fromStdString(calc::plainText(explanation_)); }

void SolutionWindow::copySteps() const { QApplication::clipboard()->setText(stepsText()); }

files::Status SolutionWindow::saveGraph(const QString &path) const
{
    const QSize size = graph->size().expandedTo(QSize(640, 400));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("График"));
        svg.setDescription(graph->accessibleDescription());
        QPainter painter(&svg);
        graph->render(painter, size);
        painter.end();
    } else {
        QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        QPainter painter(&image);
        graph->render(painter, size);
        painter.end();
        if (!image.save(&buffer, "PNG"))
            return files::Status::failure(QStringLiteral("рисунок не удалось построить"));
    }
    buffer.close();
    // Whole or not at all, as the journal: an earlier picture at that name
    // stays as it was when the new one cannot be written.
    return files::writeFile(path, bytes);
}

void SolutionWindow::saveGraphAs()
{
    QString path = askSavePath ? askSavePath() : QString();
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QStringLiteral("png") && suffix != QStringLiteral("svg"))
        path += QStringLiteral(".png");
    if (const files::Status saved = saveGraph(path); !saved)
        tell(files::failedSaveMessage(QStringLiteral("График не сохранён"), QDir::toNativeSeparators(path),
                                      saved));
}

files::Status SolutionWindow::savePdf(const QString &path) const
{
    return files::writeFile(path, paper::pdf(explanation_, *graph, QDate::currentDate()));
}

void SolutionWindow::savePdfAs()
{
    QString path = askPdfPath ? askPdfPath() : QString();
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    if (const files::Status saved = savePdf(path); !saved)
        tell(files::failedSaveMessage(QStringLiteral("Решение не сохранено"), QDir::toNativeSeparators(path),
                                      saved));
}

void SolutionWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Подробное решение"));
    if (!askPrinter || !askPrinter(printer))
        return;
    paper::paint(printer, explanation_, *graph, QDate::currentDate());
}

void SolutionWindow::tell(const QString &text)
{
    if (showMessage)
        showMessage(text);
    else
        ui::warn(this, text);
}

void SolutionWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The menu item «Подробное решение и график»: the window is made once and
// shown again, with the fields as they are now.
void Form1::mnuExplain_Click()
{
    if (!solutionWindow_) {
        solutionWindow_ = new SolutionWindow(this);
        // Beside the main window, never over it: to its right, below it, to
        // its left or above it, whichever side has room; where none has room
        // for the whole window, it shrinks into the largest free side; where
        // none has room even for its smallest size, it opens at that size in
        // the screen's corner that hides least of the main window. Its frame
        // always on the screen.
        explain::placeBeside(solutionWindow_, this,
                             solutionWindow_->minimumSizeHint().expandedTo(QSize(560, 360)));
    }
    solutionWindow_->refresh();
    solutionWindow_->show();
    solutionWindow_->raise();
    solutionWindow_->activateWindow();
}
