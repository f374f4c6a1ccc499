#include "explain/parabolagraph.h"

#include "calc/numbertext.h"
#include "calc/steps.h"
#include "window/toolkit.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

const QColor ParabolaGraph::curveColour(0, 90, 210);
const QColor ParabolaGraph::rootColour(210, 30, 30);
const QColor ParabolaGraph::vertexColour(0, 150, 60);
const QColor ParabolaGraph::inkColour(20, 20, 20);
const QColor ParabolaGraph::paperColour(255, 255, 255);

namespace {

// The view never grows beyond this, so that its width and every pixel's
// position stay finite; it is wide enough that the first view of roots as
// far apart as 1E+300 keeps its margins and their marks inside.
constexpr double largestSpan = 1e306;
// Nor shrinks below a width at which neighbouring pixels would have the same
// double, or the 15 digits of the tick labels would repeat.
double smallestSpan(double lo, double hi)
{
    return std::max(std::ldexp(std::max(std::fabs(lo), std::fabs(hi)), -36), 1e-290);
}

// 1, 2 or 5 times a power of ten, near span / count.
double niceStep(double span, double count)
{
    const double raw = span / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    const double nice = norm < 1.5 ? 1 : norm < 3.5 ? 2 : norm < 7.5 ? 5 : 10;
    return nice * magnitude;
}

struct Ticks {
    double step = 1;
    double first = 0; // index of the first tick: first·step is the lowest
    int count = 0;
    double at(int i) const { return (first + i) * step; }
};

// The least room between two tick labels.
constexpr double tickLabelGap = 6;

// Ticks with at least minPixels between them.
Ticks ticksFor(double lo, double hi, double pixels, double minPixels)
{
    Ticks t;
    const double span = hi - lo;
    if (!(span > 0) || !(pixels > 0))
        return t;
    t.step = niceStep(span, std::max(1.0, pixels / minPixels));
    while (t.step / span * pixels < minPixels)
        t.step = niceStep(t.step * 2.01, 1);
    t.first = std::ceil(lo / t.step);
    const double last = std::floor(hi / t.step);
    t.count = static_cast<int>(std::min(200.0, last - t.first + 1));
    return t;
}

// The power of ten of a tick step (1, 2 or 5 times it).
int stepExponent(double step)
{
    // The margin keeps 1E-05, which log10 may give as -5.000000001, at -5.
    return static_cast<int>(std::floor(std::log10(step) + 1e-9));
}

// The texts of an axis's ticks, all in one notation chosen from the largest
// tick, each with the digits that the step needs, in the program's number
// text with proper minus signs: plain digits below a million and from a
// thousandth on («−0,25», «120000», «0,001»), else the exponent form
// («5E+14», «1,5E+15», «2,5E−05»). Trailing zeros go while a step needs at
// most two decimals («0,5», «1», «1,5»); zoomed deeper, every label keeps all
// the step's decimals, so that the labels of an axis are of one length
// («2,000005», «2,000010», «2,000015»).
QStringList tickTexts(const Ticks &t)
{
    QStringList texts;
    double largest = 0;
    for (int i = 0; i < t.count; ++i)
        largest = std::max(largest, std::fabs(t.at(i)));
    const bool exponentForm = largest >= 1e6 || (largest > 0 && largest < 1e-3);
    const int k = stepExponent(t.step);
    for (int i = 0; i < t.count; ++i) {
        const double v = t.at(i);
        char buf[64];
        std::to_chars_result done{};
        if (t.first + i == 0) {
            texts << QStringLiteral("0");
            continue;
        }
        if (exponentForm) {
            const int e = static_cast<int>(std::floor(std::log10(std::fabs(v))));
            done = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific,
                                 std::clamp(e - k, 0, 14));
        } else {
            done = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(-k, 0, 20));
        }
        std::string text(buf, done.ptr);
        // No trailing zeros in the decimals, nor a comma left alone.
        const std::size_t exponentAt = std::min(text.find('e'), text.size());
        std::string digits = text.substr(0, exponentAt);
        const std::size_t point = digits.find('.');
        const bool deep = point != std::string::npos && digits.size() - point - 1 > 2;
        if (point != std::string::npos && !deep) {
            digits.erase(digits.find_last_not_of('0') + 1);
            if (digits.back() == '.')
                digits.pop_back();
        }
        digits.append(text, exponentAt);
        text = std::move(digits);
        for (char &ch : text) {
            if (ch == '.')
                ch = ',';
            else if (ch == 'e')
                ch = 'E';
        }
        texts << QString::fromStdString(text).replace(u'-', QChar(0x2212));
    }
    return texts;
}

QFont labelFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    return f;
}

// The names of the axes and of the origin, in the italic of a formula.
QFont axisNameFont()
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(14);
    f.setItalic(true);
    return f;
}

// The ticks of the x-axis, at least 70 pixels apart and far enough apart
// that their widest label fits between neighbours with a gap, unless that
// would leave fewer than two.
Ticks xTicksFor(double lo, double hi, double pixels, const QFontMetricsF &fm)
{
    double minPixels = 70;
    Ticks t = ticksFor(lo, hi, pixels, minPixels);
    for (int round = 0; round < 4 && t.count >= 2; ++round) {
        double widest = 0;
        for (const QString &text : tickTexts(t))
            widest = std::max(widest, fm.horizontalAdvance(text));
        if (t.step / (hi - lo) * pixels >= widest + tickLabelGap)
            break;
        minPixels = widest + tickLabelGap;
        const Ticks wider = ticksFor(lo, hi, pixels, minPixels);
        if (wider.count < 2)
            break;
        t = wider;
    }
    return t;
}

// Liang–Barsky: the part of the segment from p to q inside r, if any.
bool clipSegment(QPointF &p, QPointF &q, const QRectF &r)
{
    double t0 = 0, t1 = 1;
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    const double ps[4] = {-dx, dx, -dy, dy};
    const double qs[4] = {p.x() - r.left(), r.right() - p.x(), p.y() - r.top(), r.bottom() - p.y()};
    for (int i = 0; i < 4; ++i) {
        if (ps[i] == 0) {
            if (qs[i] < 0)
                return false;
            continue;
        }
        const double t = qs[i] / ps[i];
        if (ps[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF from = p;
    p = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
    q = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
    return true;
}

double finiteOrHuge(double v)
{
    if (std::isnan(v))
        return v;
    return std::clamp(v, -1e300, 1e300);
}

// A number rounded to `digits` decimals (to as many significant digits in
// the exponent form that the program's number text takes from 1E+15 and
// below 1E-04), to the nearest from the double's exact value, in
// the program's text with proper minus signs: 0,381966… gives «0,382».
// Trailing zeros go. A number that would round to 0 keeps its first
// significant digits.
QString roundedText(double x, int digits)
{
    if (x == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(x);
    char buf[400];
    std::string text;
    const bool exponentForm = magnitude >= 1e15 || magnitude < 1e-4;
    if (exponentForm) {
        const auto done = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, digits);
        text.assign(buf, done.ptr);
    } else {
        // Enough decimals for three significant digits of a small number.
        const int leading = magnitude < 1 ? -static_cast<int>(std::floor(std::log10(magnitude))) + 2 : 0;
        const auto done = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed,
                                        std::max(digits, leading));
        text.assign(buf, done.ptr);
    }
    const std::size_t exponentAt = std::min(text.find('e'), text.size());
    std::string mantissa = text.substr(0, exponentAt), exponent = text.substr(exponentAt);
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    if (!exponent.empty()) {
        // "e-05" as the program writes it: "E-05".
        const char sign = exponent[1];
        std::string power = exponent.substr(2);
        while (power.size() > 2 && power.front() == '0')
            power.erase(0, 1);
        exponent = std::string("E") + sign + power;
    }
    QString out = QString::fromStdString(mantissa + exponent);
    out.replace(u'.', u',').replace(u'-', QChar(0x2212));
    return out;
}

// `r` moved the least way into `inside`, or nothing when it is too large.
std::optional<QRectF> pushedInto(QRectF r, const QRectF &inside)
{
    r.moveLeft(std::clamp(r.left(), inside.left(), inside.right() - r.width()));
    r.moveTop(std::clamp(r.top(), inside.top(), inside.bottom() - r.height()));
    if (!inside.contains(r))
        return std::nullopt;
    return r;
}

} // namespace

ParabolaGraph::ParabolaGraph(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("graph"));
    setAccessibleName(QStringLiteral("График"));
    setMinimumSize(320, 240);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
    setAutoFillBackground(false);
}

void ParabolaGraph::setExplanation(const calc::Explanation &e)
{
    drawable_ = e.drawable;
    a_ = e.a;
    b_ = e.b;
    c_ = e.c;
    marks_ = e.marks;
    curveText_ = QString::fromStdString(e.curveText);
    roots_.clear();
    hasVertex_ = false;
    for (const calc::GraphMark &m : marks_) {
        if (m.kind == calc::GraphMark::Kind::Root) {
            roots_.push_back(m.x);
        } else {
            hasVertex_ = true;
            vx_ = m.x;
            vy_ = m.y;
        }
    }
    cache_.valid = false;
    first_ = drawable_ ? computeFirstView() : View{};
    view_ = first_;
    updateDescription();
    update();
}

double ParabolaGraph::curveAt(double x) const
{
    if (a_ == 0) {
        if (roots_.size() == 1)
            return b_ * (x - roots_[0]);
        return b_ * x + c_;
    }
    if (roots_.size() == 2)
        return (a_ * (x - roots_[0])) * (x - roots_[1]);
    if (roots_.size() == 1) {
        const double d = x - roots_[0];
        return (a_ * d) * d;
    }
    const double d = x - vx_;
    return (a_ * d) * d + vy_;
}

ParabolaGraph::View ParabolaGraph::computeFirstView() const
{
    // The x range: the vertex and every real root with a margin.
    double lo = 0, hi = 0;
    std::vector<double> xs = roots_;
    if (hasVertex_)
        xs.push_back(vx_);
    if (xs.empty()) {
        lo = -1;
        hi = 1;
    } else {
        lo = *std::min_element(xs.begin(), xs.end());
        hi = *std::max_element(xs.begin(), xs.end());
        const double centre = lo / 2 + hi / 2;
        double half = (hi / 2 - lo / 2) * 1.25;
        if (half == 0) {
            if (a_ != 0 && roots_.empty()) // no real root: where the curve is twice as high
                half = std::sqrt(std::fabs(vy_ / a_)) * 1.6;
            if (!(half > 0) || !std::isfinite(half))
                half = centre != 0 ? std::fabs(centre) * 1.5 : 1;
        }
        half = std::min(half, largestSpan / 2);
        lo = centre - half;
        hi = centre + half;
    }
    // The y range: the x-axis, the vertex and the curve at both edges.
    double ys[] = {0, hasVertex_ ? vy_ : 0, curveAt(lo), curveAt(hi)};
    double ylo = 0, yhi = 0;
    for (double y : ys) {
        if (!std::isfinite(y))
            continue;
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
    }
    double margin = (yhi / 2 - ylo / 2) * 0.2;
    if (margin == 0)
        margin = 1;
    return clamped(View{lo, hi, ylo - margin, yhi + margin});
}

ParabolaGraph::View ParabolaGraph::clamped(View v) const
{
    auto fit = [](double &lo, double &hi) {
        if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
            lo = -1;
            hi = 1;
        }
        double centre = lo / 2 + hi / 2;
        double half = hi / 2 - lo / 2;
        half = std::clamp(half, smallestSpan(lo, hi) / 2, largestSpan / 2);
        centre = std::clamp(centre, -largestSpan, largestSpan);
        lo = centre - half;
        hi = centre + half;
    };
    fit(v.xMin, v.xMax);
    fit(v.yMin, v.yMax);
    return v;
}

void ParabolaGraph::setView(const View &view)
{
    view_ = clamped(view);
    update();
}

void ParabolaGraph::showFirstView() { setView(first_); }

// The heading above the plot: the equation of the curve, then the notes on
// what the view cannot show, each wrapped to the picture's width (at spaces
// where it can, inside a word longer than the width), never cut short.
namespace {

constexpr double headingMargin = 4;

QFont headingFont() { return labelFont(); }

// Lays the text out in lines of the width; returns its height.
double layOut(QTextLayout &layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

double wrappedHeight(const QString &text, double width)
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout(text, headingFont());
    return layOut(layout, width);
}

// The lines of the text wrapped to the width, placed from `top` down.
void wrappedLines(const QString &text, double top, double width, std::vector<ParabolaGraph::HeadingLine> &out)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(text, headingFont());
    layOut(layout, width);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        out.push_back({text.mid(line.textStart(), line.textLength()),
                       QRectF(headingMargin, top + line.y(), line.naturalTextWidth(), line.height())});
    }
}

} // namespace

std::vector<ParabolaGraph::HeadingLine> ParabolaGraph::heading(QSizeF size) const
{
    std::vector<HeadingLine> lines;
    if (!drawable_)
        return lines;
    const QRectF plot = plotArea(size);
    const double width = headingWidth(size);
    wrappedLines(curveText_, headingMargin, width, lines);
    const double below = lines.empty() ? headingMargin : lines.back().place.bottom();
    wrappedLines(hiddenMarksIn(plot), below, width, lines);
    return lines;
}

double ParabolaGraph::headingWidth(QSizeF size) { return std::max(10.0, size.width() - 2 * headingMargin); }

QRectF ParabolaGraph::plotArea(QSizeF size) const
{
    if (cache_.valid && cache_.size == size && cache_.view == view_)
        return cache_.plot;
    const QFontMetricsF fm(labelFont());
    const double width = headingWidth(size);
    const double line = QFontMetricsF(headingFont()).height();
    const double caption = drawable_ ? std::max(line, wrappedHeight(curveText_, width)) : line;
    // The notes' lines depend on the plot's size in pixels only through
    // marks that share pixels; the plot for one line of notes decides them.
    const auto plotBelow = [&](double heading) {
        const double top = heading + 2 * headingMargin + 2;
        const double bottom = fm.height() + 10;
        const double height = std::max(10.0, size.height() - top - bottom);
        // Room on the left for the widest label of the y-axis.
        double widest = fm.horizontalAdvance(QStringLiteral("−0,5"));
        const Ticks yt = ticksFor(view_.yMin, view_.yMax, height, 40);
        for (const QString &text : tickTexts(yt))
            widest = std::max(widest, fm.horizontalAdvance(text));
        const double left = std::min(widest + 12, size.width() * 0.45);
        return QRectF(left, top, std::max(10.0, size.width() - left - 14), height);
    };
    QRectF plot = plotBelow(caption + line);
    const double notes = wrappedHeight(hiddenMarksIn(plot), width);
    if (notes > line)
        plot = plotBelow(caption + notes);
    cache_ = {true, size, view_, plot};
    return plot;
}

QPointF ParabolaGraph::toPixel(double x, double y, QSizeF size) const
{
    return toPixelIn(plotArea(size), x, y);
}

QPointF ParabolaGraph::toPixelIn(const QRectF &r, double x, double y) const
{
    return QPointF(r.left() + (x - view_.xMin) / (view_.xMax - view_.xMin) * r.width(),
                   r.top() + (view_.yMax - y) / (view_.yMax - view_.yMin) * r.height());
}

double ParabolaGraph::xAt(double pixelX, QSizeF size) const
{
    const QRectF r = plotArea(size);
    return view_.xMin + (pixelX - r.left()) / r.width() * (view_.xMax - view_.xMin);
}

void ParabolaGraph::zoomAt(QPointF pixel, double factor)
{
    const QRectF r = plotArea(size());
    const double fx = std::clamp((pixel.x() - r.left()) / r.width(), 0.0, 1.0);
    const double fy = std::clamp((pixel.y() - r.top()) / r.height(), 0.0, 1.0);
    const double ax = view_.xMin + fx * (view_.xMax - view_.xMin);
    const double ay = view_.yMax - fy * (view_.yMax - view_.yMin);
    View v;
    v.xMin = ax - (ax - view_.xMin) * factor;
    v.xMax = ax + (view_.xMax - ax) * factor;
    v.yMin = ay - (ay - view_.yMin) * factor;
    v.yMax = ay + (view_.yMax - ay) * factor;
    setView(v);
}

void ParabolaGraph::panBy(QPointF pixels)
{
    const QRectF r = plotArea(size());
    const double dx = -pixels.x() / r.width() * (view_.xMax - view_.xMin);
    const double dy = pixels.y() / r.height() * (view_.yMax - view_.yMin);
    setView(View{view_.xMin + dx, view_.xMax + dx, view_.yMin + dy, view_.yMax + dy});
}

QString ParabolaGraph::hiddenMarksText(QSizeF s) const
{
    if (s.isEmpty())
        s = size();
    return hiddenMarksIn(plotArea(s));
}

QString ParabolaGraph::hiddenMarksIn(const QRectF &plot) const
{
    if (!drawable_)
        return {};
    const QPointF origin = toPixelIn(plot, 0, 0);
    QStringList outside, unresolved;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const calc::GraphMark &m = marks_[i];
        const QString label = QString::fromStdString(m.label);
        if (m.x < view_.xMin || m.x > view_.xMax || m.y < view_.yMin || m.y > view_.yMax) {
            outside << (m.kind == calc::GraphMark::Kind::Vertex ? QStringLiteral("вершина ") + label : label);
            continue;
        }
        const QPointF p = toPixelIn(plot, m.x, m.y);
        bool hidden = false;
        if (m.kind == calc::GraphMark::Kind::Root && m.x != 0 && std::fabs(p.x() - origin.x()) < 3
            && view_.xMin <= 0 && view_.xMax >= 0) {
            unresolved << label + QStringLiteral(" (у нуля)");
            hidden = true;
        }
        for (std::size_t k = 0; k < marks_.size() && !hidden; ++k) {
            if (k == i || marks_[k].x == m.x)
                continue;
            const QPointF q = toPixelIn(plot, marks_[k].x, marks_[k].y);
            if (std::fabs(p.x() - q.x()) < 3 && std::fabs(p.y() - q.y()) < 3) {
                unresolved << label;
                hidden = true;
            }
        }
    }
    QStringList parts;
    if (!outside.isEmpty())
        parts << QStringLiteral("Вне вида: ") + outside.join(QStringLiteral(", "));
    if (!unresolved.isEmpty())
        parts << QStringLiteral("Не различить в этом масштабе: ") + unresolved.join(QStringLiteral(", "));
    return parts.join(QStringLiteral("; "));
}

std::vector<ParabolaGraph::TickLabel> ParabolaGraph::tickLabels(QSizeF size) const
{
    std::vector<TickLabel> labels;
    if (!drawable_)
        return labels;
    const QRectF plot = plotArea(size);
    const QFontMetricsF fm(labelFont());
    const double h = fm.height();
    // One that would touch a label placed before it is left out.
    auto place = [&](const QString &text, QRectF rect, bool onXAxis) {
        const QRectF room = rect.adjusted(-tickLabelGap / 2, -1, tickLabelGap / 2, 1);
        const bool clash = std::any_of(labels.begin(), labels.end(),
                                       [&](const TickLabel &o) { return o.place.intersects(room); });
        if (!clash)
            labels.push_back({text, rect, onXAxis});
    };
    // Below the plot, under their ticks.
    const Ticks xt = xTicksFor(view_.xMin, view_.xMax, plot.width(), fm);
    const QStringList xTexts = tickTexts(xt);
    for (int i = 0; i < xt.count; ++i) {
        const double px = toPixel(xt.at(i), 0, size).x();
        const double w = fm.horizontalAdvance(xTexts[i]);
        place(xTexts[i],
              QRectF(std::clamp(px - w / 2, 0.0, std::max(0.0, size.width() - w)), plot.bottom() + 4, w, h),
              true);
    }
    // Left of the plot, level with their ticks.
    const Ticks yt = ticksFor(view_.yMin, view_.yMax, plot.height(), 40);
    const QStringList yTexts = tickTexts(yt);
    for (int i = 0; i < yt.count; ++i) {
        const double py = toPixel(0, yt.at(i), size).y();
        const QString text = fm.elidedText(yTexts[i], Qt::ElideLeft, plot.left() - 6);
        const double w = fm.horizontalAdvance(text);
        place(text, QRectF(plot.left() - 4 - w, std::clamp(py - h / 2, 0.0, size.height() - h), w, h), false);
    }
    return labels;
}

void ParabolaGraph::updateDescription()
{
    if (!drawable_) {
        setAccessibleDescription(QStringLiteral("Графика нет"));
        return;
    }
    QStringList roots;
    QString vertex;
    for (const calc::GraphMark &m : marks_) {
        if (m.kind == calc::GraphMark::Kind::Root)
            roots << QString::fromStdString(m.label);
        else
            vertex = QString::fromStdString(m.label);
    }
    QString text = QStringLiteral("График ") + curveText_ + QStringLiteral(". ");
    text += roots.isEmpty()
                ? QStringLiteral("Действительных корней нет.")
                : QStringLiteral("Корни: ") + roots.join(QStringLiteral(", ")) + QStringLiteral(".");
    if (!vertex.isEmpty())
        text += QStringLiteral(" Вершина: ") + vertex + QStringLiteral(".");
    setAccessibleDescription(text);
}

ParabolaGraph::AxisNames ParabolaGraph::axisNames(QSizeF size) const
{
    AxisNames names;
    if (!drawable_)
        return names;
    const QRectF plot = plotArea(size);
    const QRectF inside = plot.adjusted(1, 1, -1, -1);
    const QFontMetricsF fm(axisNameFont());
    const double h = fm.height();
    const QPointF origin = toPixel(0, 0, size);
    const auto box = [&](const QString &text, QPointF topLeft) -> std::optional<QRectF> {
        const QRectF r(topLeft, QSizeF(fm.horizontalAdvance(text) + 4, h));
        if (!inside.contains(r))
            return std::nullopt;
        return r;
    };
    const bool xAxis = view_.yMin <= 0 && view_.yMax >= 0;
    const bool yAxis = view_.xMin <= 0 && view_.xMax >= 0;
    if (xAxis) {
        // Under the arrow's end; above it where the axis runs along the bottom.
        const double w = fm.horizontalAdvance(QStringLiteral("x")) + 4;
        names.x = box(QStringLiteral("x"), QPointF(plot.right() - 4 - w, origin.y() + 3));
        if (!names.x)
            names.x = box(QStringLiteral("x"), QPointF(plot.right() - 4 - w, origin.y() - 3 - h));
        if (!names.x)
            names.x = QRectF(); // the axis and its arrow without the name
    }
    if (yAxis) {
        names.y = box(QStringLiteral("y"), QPointF(origin.x() + 5, plot.top() + 3));
        if (!names.y)
            names.y = box(
                QStringLiteral("y"),
                QPointF(origin.x() - 5 - fm.horizontalAdvance(QStringLiteral("y")) - 4, plot.top() + 3));
        if (!names.y)
            names.y = QRectF();
    }
    if (xAxis && yAxis)
        names.origin = box(
            QStringLiteral("O"),
            QPointF(origin.x() - 3 - fm.horizontalAdvance(QStringLiteral("O")) - 4, origin.y() + 2));
    return names;
}

namespace {

// The plot as the mark labels see it: where a label may stand, and the
// height of its line.
struct LabelFrame {
    explicit LabelFrame(const QRectF &plotArea)
        : plot(plotArea), inside(plotArea.adjusted(1, 1, -1, -1)), fm(labelFont()), h(fm.height() + 2)
    {}
    QRectF plot, inside;
    QFontMetricsF fm;
    double h;
};

// What a label at a place hides of the picture, as a cost: the marks shown,
// the names of the axes, the curve and the axes themselves.
class LabelObstacles {
public:
    LabelObstacles(const ParabolaGraph &graph, QSizeF size, const QRectF &plot, std::vector<QPointF> shownMarks)
        : graph_(graph), view_(graph.view()), plot_(plot), origin_(graph.toPixel(0, 0, size)),
          xAxisShown_(view_.yMin <= 0 && view_.yMax >= 0), yAxisShown_(view_.xMin <= 0 && view_.xMax >= 0),
          sx_(plot.width() / (view_.xMax - view_.xMin)), sy_(plot.height() / (view_.yMax - view_.yMin)),
          shownMarks_(std::move(shownMarks)), names_(graph.axisNames(size))
    {}

    double cost(const QRectF &r)
    {
        double cost = 0;
        if (overMark(r))
            cost += 60;
        if (overName(r))
            cost += 50;
        if (crossesCurve(r))
            cost += 40;
        if (yAxisShown_ && origin_.x() >= r.left() - 1 && origin_.x() <= r.right() + 1)
            cost += 30;
        if (xAxisShown_ && origin_.y() >= r.top() - 1 && origin_.y() <= r.bottom() + 1)
            cost += 30;
        return cost;
    }

private:
    using Steps = std::vector<std::pair<double, double>>;

    // The row of the curve at a column of the picture.
    double rowAt(double px) const
    {
        const double x = view_.xMin + (px - plot_.left()) / sx_;
        return finiteOrHuge(plot_.top() + (view_.yMax - graph_.curveAt(x)) * sy_);
    }

    // The curve sampled a pixel apart across a span of the plot, as the
    // lowest and the highest row of each step; every level a label may take
    // asks for the same span, which is sampled once.
    const Steps &stepsAcross(double left, double right)
    {
        auto [at, fresh] = sampled_.try_emplace({left, right});
        if (!fresh)
            return at->second;
        double previous = rowAt(left);
        for (double px = left + 1;; px = std::min(px + 1, right)) {
            const double next = rowAt(px);
            at->second.emplace_back(std::min(previous, next), std::max(previous, next));
            previous = next;
            if (px >= right)
                return at->second;
        }
    }

    // Whether the curve passes through a rectangle of the picture.
    bool crossesCurve(const QRectF &r)
    {
        const Steps &steps = stepsAcross(r.left(), r.right());
        return std::any_of(steps.begin(), steps.end(), [&](const std::pair<double, double> &rows) {
            return rows.second >= r.top() - 1 && rows.first <= r.bottom() + 1;
        });
    }

    bool overMark(const QRectF &r) const
    {
        return std::any_of(shownMarks_.begin(), shownMarks_.end(),
                           [&](QPointF q) { return r.intersects(QRectF(q.x() - 7, q.y() - 7, 14, 14)); });
    }

    bool overName(const QRectF &r) const
    {
        for (const std::optional<QRectF> &n : {names_.x, names_.y, names_.origin})
            if (n && !n->isEmpty() && r.intersects(n->adjusted(-2, -2, 2, 2)))
                return true;
        return false;
    }

    const ParabolaGraph &graph_;
    const ParabolaGraph::View view_;
    const QRectF plot_;
    const QPointF origin_;
    const bool xAxisShown_, yAxisShown_;
    const double sx_, sy_;
    const std::vector<QPointF> shownMarks_; // every mark in the view, to stay off
    const ParabolaGraph::AxisNames names_;
    std::map<std::pair<double, double>, Steps> sampled_;
};

// Where a label meant for r stands: at r inside the plot, else pushed back
// into it, off its mark, which adds 100 to its cost so that it stands there
// only when nothing better is left; nowhere when it is too large.
std::optional<QRectF> placeInside(const QRectF &r, const QRectF &inside, double &cost)
{
    if (inside.contains(r))
        return r;
    const std::optional<QRectF> within = pushedInto(r, inside);
    if (within)
        cost += 100;
    return within;
}

// A place tried for a label, with what it costs to the reader: a shortened
// value, a place further from the mark, or a label over the curve or an axis.
struct LabelPlace {
    QString text;
    QRectF place;
    double cost;
    int shortened = 0; // digits left out: 0 for the full value, 1, 2
};

// The texts a root's label may take, each with its cost: the full value,
// then the value to 4 and to 3 digits where they are shorter.
std::vector<std::pair<QString, double>> rootLabelTexts(const calc::GraphMark &m)
{
    const QString full = QString::fromStdString(m.label);
    // "x₁ = 2" or "x₁ ≈ 2,41421356237309": the name, the joint, the value.
    const qsizetype equals = full.indexOf(QStringLiteral(" = "));
    const QString name = full.left(equals >= 0 ? equals : full.indexOf(QStringLiteral(" ≈ ")));
    std::vector<std::pair<QString, double>> texts{{full, 0}};
    const qsizetype joint = name.size();
    const QString value = full.mid(joint + 3);
    const bool valueExact = full.mid(joint, 3) == QStringLiteral(" = ");
    for (int digits : {4, 3}) {
        // Rounded as the steps round, never cut; «=» only where the
        // shorter text is still the value itself.
        const QString shorter = roundedText(m.x, digits);
        const bool same = valueExact && shorter == value;
        const QString text = name + (same ? QStringLiteral(" = ") : QStringLiteral(" ≈ ")) + shorter;
        if (std::none_of(texts.begin(), texts.end(), [&](const auto &t) { return t.first == text; }))
            texts.emplace_back(text, digits == 4 ? 12 : 24);
    }
    return texts;
}

// The places tried for the label of the root at rootAt[n], beside its mark
// at one of its four corners and up to six lines away.
std::vector<LabelPlace> rootLabelPlaces(const calc::GraphMark &m, double slope, std::size_t n,
                                        const std::vector<QPointF> &rootAt, const LabelFrame &frame,
                                        LabelObstacles &obstacles)
{
    std::vector<LabelPlace> places;
    const QPointF p = rootAt[n];
    const double h = frame.h;
    // Another root's mark under a label or nearer to it than its own.
    const auto nearOtherRoot = [&](const QRectF &place) {
        double cost = 0;
        const QRectF reach = place.adjusted(-7, 0, 7, 0);
        for (std::size_t k = 0; k < rootAt.size(); ++k)
            if (k != n && std::fabs(rootAt[k].x() - p.x()) >= 3 && rootAt[k].x() >= reach.left()
                && rootAt[k].x() <= reach.right())
                cost += 200;
        return cost;
    };
    const std::pair<bool, bool> corners[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto &[text, textCost] : rootLabelTexts(m)) {
        const double w = frame.fm.horizontalAdvance(text) + 6;
        const int shortened = textCost == 0 ? 0 : textCost < 20 ? 1 : 2;
        for (const auto &[below, right] : corners) {
            // Below the axis the curve leaves free the side where it
            // rises, above it the side where it falls.
            const bool awayFromCurve = right == (below == (slope > 0));
            for (int level = 0; level < 6; ++level) {
                const QRectF r(right ? p.x() + 7 : p.x() - 7 - w,
                               below ? p.y() + 5 + level * h : p.y() - 5 - h - level * h, w, h);
                double cost = textCost + 4 * level + (awayFromCurve ? 0 : 3);
                const std::optional<QRectF> within = placeInside(r, frame.inside, cost);
                if (!within)
                    continue;
                cost += nearOtherRoot(*within);
                places.push_back({text, *within, cost + obstacles.cost(*within), shortened});
            }
        }
    }
    return places;
}

bool apart(const QRectF &a, const QRectF &b) { return !a.adjusted(-2, -2, 2, 2).intersects(b); }

const LabelPlace *cheapest(const std::vector<LabelPlace> &list)
{
    const LabelPlace *best = nullptr;
    for (const LabelPlace &c : list)
        if (!best || c.cost < best->cost)
            best = &c;
    return best;
}

// The cheapest places for all root labels together, never one over
// another, and both values shortened alike where they can be; none for a
// label that fits nowhere.
std::vector<const LabelPlace *> cheapestTogether(const std::vector<std::vector<LabelPlace>> &places)
{
    std::vector<const LabelPlace *> chosen(places.size(), nullptr);
    if (places.size() == 2) {
        double best = std::numeric_limits<double>::infinity();
        for (const LabelPlace &c0 : places[0])
            for (const LabelPlace &c1 : places[1])
                if (const double cost = c0.cost + c1.cost + (c0.shortened != c1.shortened ? 15 : 0);
                    cost < best && apart(c0.place, c1.place)) {
                    best = cost;
                    chosen = {&c0, &c1};
                }
        if (!chosen[0])
            chosen[0] = cheapest(places[0]);
    } else if (places.size() == 1) {
        chosen[0] = cheapest(places[0]);
    }
    return chosen;
}

// The vertex's label for its mark at p: under it, or beside, on the side
// away from the curve and off the labels placed already; none where it fits
// nowhere.
std::optional<LabelPlace> vertexLabelPlace(const QString &text, QPointF p, bool below, const LabelFrame &frame,
                                           LabelObstacles &obstacles,
                                           const std::vector<ParabolaGraph::MarkLabel> &placed)
{
    const double w = frame.fm.horizontalAdvance(text) + 6;
    const double h = frame.h;
    std::optional<LabelPlace> best;
    for (int level = 0; level < 8; ++level) {
        const double top = below ? p.y() + 9 + level * h : p.y() - 9 - h - level * h;
        for (double left : {p.x() - w / 2, p.x() + 7, p.x() - 7 - w}) {
            const QRectF r(left, top, w, h);
            double cost = 4 * level + (left == p.x() - w / 2 ? 0 : 2);
            const std::optional<QRectF> within = placeInside(r, frame.inside, cost);
            if (!within)
                continue;
            if (std::any_of(placed.begin(), placed.end(),
                            [&](const ParabolaGraph::MarkLabel &o) { return !apart(o.place, *within); }))
                continue;
            cost += obstacles.cost(*within);
            if (!best || cost < best->cost)
                best = LabelPlace{text, *within, cost};
        }
    }
    return best;
}

} // namespace

std::vector<ParabolaGraph::MarkLabel> ParabolaGraph::markLabels(QSizeF size) const
{
    std::vector<MarkLabel> out;
    if (!drawable_)
        return out;
    const LabelFrame frame(plotArea(size));
    std::vector<QPointF> shownMarks;
    std::vector<std::size_t> rootIndex;
    std::vector<QPointF> rootAt;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        const QPointF p = toPixel(marks_[i].x, marks_[i].y, size);
        if (!frame.plot.contains(p))
            continue;
        shownMarks.push_back(p);
        if (marks_[i].kind == calc::GraphMark::Kind::Root) {
            rootIndex.push_back(i);
            rootAt.push_back(p);
        }
    }
    LabelObstacles obstacles(*this, size, frame.plot, std::move(shownMarks));

    std::vector<std::vector<LabelPlace>> places(rootIndex.size());
    for (std::size_t n = 0; n < rootIndex.size(); ++n) {
        const calc::GraphMark &m = marks_[rootIndex[n]];
        const double slope = a_ == 0 ? b_ : 2 * a_ * m.x + b_; // of y = f(x)
        places[n] = rootLabelPlaces(m, slope, n, rootAt, frame, obstacles);
    }
    const std::vector<const LabelPlace *> chosen = cheapestTogether(places);
    for (std::size_t n = 0; n < rootIndex.size(); ++n)
        if (chosen[n])
            out.push_back({chosen[n]->text, chosen[n]->place, rootAt[n], true});

    for (const calc::GraphMark &m : marks_) {
        if (m.kind != calc::GraphMark::Kind::Vertex)
            continue;
        const QPointF p = toPixel(m.x, m.y, size);
        if (!frame.plot.contains(p))
            continue;
        const QString text = QStringLiteral("вершина ") + QString::fromStdString(m.label);
        if (const std::optional<LabelPlace> best = vertexLabelPlace(text, p, a_ > 0, frame, obstacles, out))
            out.push_back({text, best->place, p, false});
    }
    return out;
}

namespace {

// The graph is a sheet of paper of its own on every desktop: its colours
// never come from the desktop's palette, so that a dark one leaves nothing
// light on white, and a saved picture is as shown.
const QColor gridColour(225, 225, 225);
const QColor axisColour(90, 90, 90);

// The axes in view, each ending in an arrow at the plot's right or top
// edge, and their names with the origin's O.
void drawAxes(QPainter &painter, const QRectF &plot, QPointF origin, const ParabolaGraph::AxisNames &names)
{
    painter.setPen(QPen(axisColour, 1.2));
    auto arrow = [&](QPointF tip, QPointF back, QPointF side) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(axisColour);
        painter.drawPolygon(QPolygonF{tip, back + side, back - side});
        painter.setPen(QPen(axisColour, 1.2));
        painter.setBrush(Qt::NoBrush);
    };
    if (names.x) {
        painter.drawLine(QPointF(plot.left(), origin.y()), QPointF(plot.right() - 4, origin.y()));
        arrow(QPointF(plot.right(), origin.y()), QPointF(plot.right() - 10, origin.y()), QPointF(0, 4));
    }
    if (names.y) {
        painter.drawLine(QPointF(origin.x(), plot.top() + 4), QPointF(origin.x(), plot.bottom()));
        arrow(QPointF(origin.x(), plot.top()), QPointF(origin.x(), plot.top() + 10), QPointF(4, 0));
    }
    painter.setFont(axisNameFont());
    painter.setPen(ParabolaGraph::inkColour);
    if (names.x)
        painter.drawText(*names.x, Qt::AlignCenter, QStringLiteral("x"));
    if (names.y)
        painter.drawText(*names.y, Qt::AlignCenter, QStringLiteral("y"));
    if (names.origin)
        painter.drawText(*names.origin, Qt::AlignCenter, QStringLiteral("O"));
}

void drawMarkLabels(QPainter &painter, const std::vector<ParabolaGraph::MarkLabel> &labels)
{
    for (const ParabolaGraph::MarkLabel &label : labels) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 215));
        painter.drawRoundedRect(label.place, 3, 3);
        painter.setPen(ParabolaGraph::inkColour);
        painter.drawText(label.place, Qt::AlignCenter, label.text);
    }
}

} // namespace

void ParabolaGraph::render(QPainter &painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF plot = plotArea(size);
    const QFont font = labelFont();
    painter.setFont(font);
    painter.fillRect(QRectF(QPointF(0, 0), size), paperColour);

    // Above the plot: the equation and what the view cannot show.
    painter.setPen(inkColour);
    if (!drawable_) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("Графика нет"));
        painter.setPen(axisColour);
        painter.drawRect(plot);
        painter.restore();
        return;
    }
    for (const HeadingLine &line : heading(size))
        painter.drawText(line.place, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line.text);

    drawGrid(painter, size, plot, QFontMetricsF(font));
    painter.setPen(inkColour);
    for (const TickLabel &label : tickLabels(size))
        painter.drawText(label.place, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, label.text);

    // Everything of the plane from here on stays inside the plot.
    painter.setClipRect(plot);
    drawAxes(painter, plot, toPixel(0, 0, size), axisNames(size));
    painter.setFont(font);
    // The labels of the marks, drawn below the curve.
    drawMarkLabels(painter, markLabels(size));
    drawCurve(painter, plot);

    // A mark in the view is drawn whole, also where it stands at the view's
    // edge.
    painter.setClipping(false);
    drawMarks(painter, size, plot);

    painter.setClipping(false);
    painter.setPen(QPen(axisColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    painter.restore();
}

void ParabolaGraph::drawGrid(QPainter &painter, QSizeF size, const QRectF &plot, const QFontMetricsF &fm) const
{
    const Ticks xt = xTicksFor(view_.xMin, view_.xMax, plot.width(), fm);
    const Ticks yt = ticksFor(view_.yMin, view_.yMax, plot.height(), 40);
    painter.setPen(QPen(gridColour, 1));
    for (int i = 0; i < xt.count; ++i) {
        const double px = toPixel(xt.at(i), 0, size).x();
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }
    for (int i = 0; i < yt.count; ++i) {
        const double py = toPixel(0, yt.at(i), size).y();
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
    }
}

std::vector<double> ParabolaGraph::curveSamples(const QRectF &plot, double dpr) const
{
    const int samples = static_cast<int>(std::ceil(plot.width() * dpr));
    std::vector<double> xs;
    xs.reserve(static_cast<std::size_t>(samples) + 4);
    for (int i = 0; i <= samples; ++i)
        xs.push_back(view_.xMin + (view_.xMax - view_.xMin) * (static_cast<double>(i) / samples));
    for (double x : roots_)
        if (x > view_.xMin && x < view_.xMax)
            xs.push_back(x);
    if (hasVertex_ && vx_ > view_.xMin && vx_ < view_.xMax)
        xs.push_back(vx_);
    std::sort(xs.begin(), xs.end());
    return xs;
}

std::vector<QPolygonF> ParabolaGraph::curveRuns(const std::vector<double> &xs, const QRectF &plot) const
{
    const double sx = plot.width() / (view_.xMax - view_.xMin);
    const double sy = plot.height() / (view_.yMax - view_.yMin);
    auto pixelOf = [&](double x) {
        const double y = curveAt(x);
        return QPointF(plot.left() + (x - view_.xMin) * sx, finiteOrHuge(plot.top() + (view_.yMax - y) * sy));
    };
    const QRectF clip = plot.adjusted(-2, -2, 2, 2);
    std::vector<QPolygonF> runs;
    bool open = false;
    QPointF previous = pixelOf(xs.front());
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const QPointF next = pixelOf(xs[i]);
        QPointF p = previous, q = next;
        if (!std::isnan(p.y()) && !std::isnan(q.y()) && clipSegment(p, q, clip)) {
            if (!open || runs.back().back() != p)
                runs.push_back(QPolygonF{p});
            runs.back().append(q);
            open = q == next;
        } else {
            open = false;
        }
        previous = next;
    }
    return runs;
}

void ParabolaGraph::drawCurve(QPainter &painter, const QRectF &plot) const
{
    const double dpr = painter.device() ? std::max(1.0, painter.device()->devicePixelRatioF()) : 1.0;
    painter.setPen(QPen(curveColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const QPolygonF &run : curveRuns(curveSamples(plot, dpr), plot))
        painter.drawPolyline(run);
}

void ParabolaGraph::drawMarks(QPainter &painter, QSizeF size, const QRectF &plot) const
{
    for (const calc::GraphMark &m : marks_) {
        const QPointF p = toPixel(m.x, m.y, size);
        if (!plot.contains(p))
            continue;
        const bool root = m.kind == calc::GraphMark::Kind::Root;
        // Rings of two sizes, so that a double root and the vertex on it
        // both show.
        painter.setPen(QPen(root ? rootColour : vertexColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(p, root ? 6 : 4, root ? 6 : 4);
    }
}

void ParabolaGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    render(painter, size());
}

void ParabolaGraph::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || !drawable_) {
        event->ignore();
        return;
    }
    zoomAt(event->position(), std::pow(0.8, notches));
    event->accept();
}

void ParabolaGraph::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void ParabolaGraph::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_ || !drawable_)
        return;
    panBy(event->position() - dragFrom_);
    dragFrom_ = event->position();
}

void ParabolaGraph::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }
}

void ParabolaGraph::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        showFirstView();
}

void ParabolaGraph::keyPressEvent(QKeyEvent *event)
{
    if (!drawable_) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QPointF middle = plotArea(size()).center();
    const double step = 40;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomAt(middle, 0.8); break;
    case Qt::Key_Minus: zoomAt(middle, 1.25); break;
    case Qt::Key_Left: panBy(QPointF(step, 0)); break;
    case Qt::Key_Right: panBy(QPointF(-step, 0)); break;
    case Qt::Key_Up: panBy(QPointF(0, step)); break;
    case Qt::Key_Down: panBy(QPointF(0, -step)); break;
    case Qt::Key_Home: showFirstView(); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void ParabolaGraph::loadFaces()
{
    ui::cacheGlyphs(labelFont(), QStringLiteral("0123456789,−-+ =≈()xyDвершинаГрафиктВнеиду"));
    ui::cacheGlyphs(axisNameFont(), QStringLiteral("xyO"));
}
