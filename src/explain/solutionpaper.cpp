#include "explain/solutionpaper.h"

#include "explain/parabolagraph.h"
#include "tavrel_config.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace paper {

namespace {

// A step in rich text that wraps only between terms (see stepsHtml).
QString stepHtml(const std::string &step)
{
    const QString text = QString::fromStdString(step);
    QString out;
    out.reserve(text.size() + text.size() / 4);
    std::vector<bool> open; // per open bracket: whether it holds words
    int formulaBrackets = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'(' || ch == u'[') {
            const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
            const bool words = next.isLetter() && next.script() == QChar::Script_Cyrillic;
            open.push_back(words);
            formulaBrackets += words ? 0 : 1;
        } else if ((ch == u')' || ch == u']') && !open.empty()) {
            formulaBrackets -= open.back() ? 0 : 1;
            open.pop_back();
        }
        if (ch == u' ') {
            const bool besideSlash = (i > 0 && text[i - 1] == u'/')
                                     || (i + 1 < text.size() && text[i + 1] == u'/');
            out += formulaBrackets > 0 || besideSlash ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
        } else if (ch == u'/') {
            out += QChar(0x2215);
        } else if (ch == u'<') {
            out += QStringLiteral("&lt;");
        } else if (ch == u'>') {
            out += QStringLiteral("&gt;");
        } else if (ch == u'&') {
            out += QStringLiteral("&amp;");
        } else {
            out += ch;
        }
    }
    return out;
}

// The page: A4 upright with margins of 18 mm; everything on it is laid out
// in points (1/72 inch) and scaled to the device.
constexpr double pointsPerMillimetre = 72 / 25.4;
const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                     QPageLayout::Millimeter);

// The graph's picture in the widget's pixels: drawn at this size, scaled to
// the width of the page.
constexpr QSizeF graphPicture(600, 400);

QFont printFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(static_cast<int>(points)); // one pixel of the layout is one point
    f.setBold(bold);
    return f;
}

// The steps, set in the print font for the width of the page.
void setSteps(QTextDocument &doc, const calc::Explanation &explanation, double width)
{
    doc.setDefaultFont(printFont(11));
    doc.setDocumentMargin(0);
    QString body;
    if (!explanation.verdict.empty())
        body += QStringLiteral("<p style='font-style:italic'>") + stepHtml(explanation.verdict)
                + QStringLiteral("</p>");
    body += stepsHtml(explanation, QStringLiteral("#000000"));
    doc.setHtml(body);
    doc.setTextWidth(width);
}

} // namespace

QString dateText(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QString stepsHtml(const calc::Explanation &explanation, const QString &secondaryColour)
{
    QString body;
    using K = calc::StepLine::Kind;
    for (const calc::StepLine &line : explanation.lines) {
        const QString text = stepHtml(line.text);
        switch (line.kind) {
        case K::Equation:
            body += QStringLiteral("<p style='font-size:large; font-weight:bold; margin-bottom:8px'>") + text
                    + QStringLiteral("</p>");
            break;
        case K::Roots:
        case K::Answer:
            body += QStringLiteral("<p style='font-weight:bold'>") + text + QStringLiteral("</p>");
            break;
        case K::Conclusion:
        case K::Decimals:
            body += QStringLiteral("<p style='color:") + secondaryColour + QStringLiteral("'>") + text
                    + QStringLiteral("</p>");
            break;
        default: body += QStringLiteral("<p>") + text + QStringLiteral("</p>");
        }
    }
    return body;
}

int paint(QPagedPaintDevice &device, const calc::Explanation &explanation, const ParabolaGraph &graph,
          const QDate &date)
{
    device.setPageLayout(a4);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRect paintRect = a4.paintRectPixels(device.logicalDpiX());
    const double toDevice = paintRect.width()
                            / (a4.paintRect(QPageLayout::Millimeter).width() * pointsPerMillimetre);
    painter.scale(toDevice, toDevice);
    const QSizeF page(paintRect.width() / toDevice, paintRect.height() / toDevice);

    int pages = 1;
    double y = 0;
    // At the top of each page: the program, the page's date on the right.
    auto heading = [&] {
        painter.setPen(Qt::black);
        painter.setFont(printFont(9));
        const QRectF line(0, 0, page.width(), 14);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral(TAVREL_NAME_AND_VERSION " — подробное решение"));
        painter.drawText(line, Qt::AlignRight | Qt::AlignTop, dateText(date));
        painter.setPen(QPen(Qt::black, 0.5));
        painter.drawLine(QPointF(0, 15), QPointF(page.width(), 15));
        y = 26;
    };
    auto newPage = [&] {
        device.newPage();
        ++pages;
        heading();
    };
    heading();

    QTextDocument steps;
    setSteps(steps, explanation, page.width());
    QAbstractTextDocumentLayout *layout = steps.documentLayout();
    // Whole paragraphs to a page: a page ends before the first that would
    // cross its bottom.
    // The layout draws every paragraph that touches the part drawn, so a
    // page's part ends halfway between its last paragraph and the next.
    double from = 0; // where the part of the steps still to draw begins
    double previousBottom = 0;
    for (QTextBlock block = steps.begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (y + box.bottom() - from > page.height() && box.top() > from) {
            const double split = (previousBottom + box.top()) / 2;
            painter.save();
            painter.translate(0, y - from);
            steps.drawContents(&painter, QRectF(0, from, page.width(), split - from));
            painter.restore();
            newPage();
            from = split;
        }
        previousBottom = box.bottom();
    }
    const double rest = steps.size().height() - from;
    painter.save();
    painter.translate(0, y - from);
    steps.drawContents(&painter, QRectF(0, from, page.width(), rest));
    painter.restore();
    y += rest + 12;

    if (graph.hasCurve()) {
        const double scale = page.width() / graphPicture.width();
        const double height = graphPicture.height() * scale;
        if (y + height > page.height())
            newPage();
        painter.save();
        painter.translate(0, y);
        painter.scale(scale, scale);
        graph.render(painter, graphPicture);
        painter.restore();
    }
    painter.end();
    return pages;
}

QByteArray pdf(const calc::Explanation &explanation, const ParabolaGraph &graph, const QDate &date)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Подробное решение"));
        writer.setCreator(QStringLiteral(TAVREL_NAME_AND_VERSION));
        writer.setResolution(600);
        paint(writer, explanation, graph, date);
    }
    buffer.close();
    return bytes;
}

} // namespace paper
