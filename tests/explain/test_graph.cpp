// The graph drawn offscreen into an image: where the curve crosses the axis,
// where the marks sit, what stays inside the plot, and the view under the
// wheel, dragging and double clicks.

#include "calc/numbertext.h"
#include "explain/parabolagraph.h"
#include "support/rows.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using tablerows::PrintTo;

const QSize pictureSize(640, 420);

// Colours as the antialiased pen leaves them on white, told apart by hue.
bool isCurve(QRgb p) { return qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) < 170 && qBlue(p) - qRed(p) > 80; }
bool isRootMark(QRgb p) { return qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110; }
bool isVertexMark(QRgb p)
{
    return qGreen(p) > 100 && qRed(p) < 90 && qBlue(p) < 120 && qGreen(p) - qRed(p) > 50;
}

QImage picture(const ParabolaGraph &graph)
{
    QImage image(pictureSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    graph.render(painter, pictureSize);
    return image;
}

// The centre of the pixels of one colour within radius of a point.
std::optional<QPointF> centreOf(const QImage &image, QPointF near, double radius, bool (*colour)(QRgb))
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = int(near.y() - radius); y <= int(near.y() + radius); ++y)
        for (int x = int(near.x() - radius); x <= int(near.x() + radius); ++x)
            if (image.valid(x, y) && colour(image.pixel(x, y))) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    if (n == 0)
        return std::nullopt;
    return QPointF(sx / n, sy / n);
}

// The mean row of the curve's pixels in one column.
std::optional<double> curveRow(const QImage &image, int x)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        if (isCurve(image.pixel(x, y))) {
            sum += y + 0.5;
            ++n;
        }
    if (n == 0)
        return std::nullopt;
    return sum / n;
}

bool curveNear(const QImage &image, QPointF p, int reach)
{
    for (int y = int(p.y()) - reach; y <= int(p.y()) + reach; ++y)
        for (int x = int(p.x()) - reach; x <= int(p.x()) + reach; ++x)
            if (image.valid(x, y) && isCurve(image.pixel(x, y)))
                return true;
    return false;
}

struct GraphCase {
    const char *name;
    const char *a, *b, *c;
};

class GraphPicture : public ::testing::TestWithParam<GraphCase> {
protected:
    void SetUp() override
    {
        const GraphCase &row = GetParam();
        explanation = calc::explainEquation({row.a, row.b, row.c});
        graph.resize(pictureSize);
        graph.setExplanation(explanation);
        ASSERT_TRUE(graph.hasCurve());
    }
    calc::Explanation explanation;
    ParabolaGraph graph;
};

TEST_P(GraphPicture, CurveCrossesTheAxisAtTheMarkedRoots)
{
    const QImage image = picture(graph);
    const QRectF plot = graph.plotArea(pictureSize);
    int roots = 0;
    for (const calc::GraphMark &m : explanation.marks) {
        if (m.kind != calc::GraphMark::Kind::Root)
            continue;
        const QPointF at = graph.toPixel(m.x, 0, pictureSize);
        if (!plot.contains(at))
            continue;
        ++roots;
        const auto ring = centreOf(image, at, 9, isRootMark);
        ASSERT_TRUE(ring) << m.label;
        EXPECT_NEAR(ring->x(), at.x(), 1.0) << m.label;
        EXPECT_NEAR(ring->y(), at.y(), 1.0) << m.label;
        EXPECT_TRUE(curveNear(image, *ring, 1)) << "the curve misses the mark of " << m.label;
        // Seen from both sides of the ring, the curve changes sides of the
        // axis, and crosses it where the mark is.
        const int left = int(at.x()) - 9, right = int(at.x()) + 9;
        const auto yl = curveRow(image, left), yr = curveRow(image, right);
        if (explanation.marks.size() == 2 && explanation.a != 0) // a double root touches only
            continue;
        ASSERT_TRUE(yl && yr) << m.label;
        ASSERT_LT((*yl - at.y()) * (*yr - at.y()), 0) << m.label;
        const double crossing = left + 0.5 + (at.y() - *yl) / (*yr - *yl) * (right - left);
        EXPECT_NEAR(crossing, at.x(), 1.5) << m.label;
    }
    EXPECT_GT(roots + (explanation.a != 0 && explanation.marks.size() == 1), 0);
}

TEST_P(GraphPicture, VertexMarkSitsOnTheCurve)
{
    if (explanation.a == 0)
        GTEST_SKIP() << "a line has no vertex";
    const calc::GraphMark &vertex = explanation.marks.back();
    ASSERT_EQ(vertex.kind, calc::GraphMark::Kind::Vertex);
    const QImage image = picture(graph);
    const QPointF at = graph.toPixel(vertex.x, vertex.y, pictureSize);
    const auto ring = centreOf(image, at, 9, isVertexMark);
    ASSERT_TRUE(ring);
    EXPECT_NEAR(ring->x(), at.x(), 1.0);
    EXPECT_NEAR(ring->y(), at.y(), 1.0);
    EXPECT_TRUE(curveNear(image, *ring, 1));
    // The curve turns there: on both sides it lies on the same side of the mark.
    const auto yl = curveRow(image, int(at.x()) - 9), yr = curveRow(image, int(at.x()) + 9);
    ASSERT_TRUE(yl && yr);
    if (explanation.a > 0) { // rows grow downwards
        EXPECT_LT(*yl, at.y() + 1);
        EXPECT_LT(*yr, at.y() + 1);
    } else {
        EXPECT_GT(*yl, at.y() - 1);
        EXPECT_GT(*yr, at.y() - 1);
    }
}

// The curve stays inside the plot; a mark whose centre is in the view is
// drawn whole, a ring's width beyond the plot at most.
TEST_P(GraphPicture, NothingOfThePlaneIsDrawnOutsideThePlot)
{
    const QRectF plot = graph.plotArea(pictureSize).adjusted(-1, -1, 1, 1);
    const QRectF ringsReach = plot.adjusted(-8, -8, 8, 8);
    // Zoomed about the vertex or the first root, so that the curve is in view.
    const calc::GraphMark &mark = explanation.marks.back();
    for (double zoom : {1.0, 0.05, 30.0}) {
        graph.showFirstView();
        graph.zoomAt(graph.toPixel(mark.x, mark.y, pictureSize), zoom);
        const QImage image = picture(graph);
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                const bool onMark = isRootMark(p) || isVertexMark(p);
                if (!isCurve(p) && !onMark)
                    continue;
                ASSERT_TRUE((onMark ? ringsReach : plot).contains(QPointF(x + 0.5, y + 0.5)))
                    << "at " << x << "," << y << " zoom " << zoom;
                ++inside;
            }
        EXPECT_GT(inside, 0) << "zoom " << zoom;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Equations, GraphPicture,
    ::testing::Values(GraphCase{"TwoRoots", "2", "-6", "4"}, GraphCase{"Radical", "1", "-2", "-1"},
                      GraphCase{"Downwards", "-1", "3", "-2"}, GraphCase{"DoubleRoot", "1", "-2", "1"},
                      GraphCase{"NoRealRoot", "1", "2", "5"}, GraphCase{"Line", "0", "-6", "4"},
                      GraphCase{"Huge", "1E+200", "-3E+200", "2E+200"},
                      GraphCase{"Tiny", "1E-200", "-1E-190", "-2E-180"}),
    ByContent());

// Tick labels: one notation per axis, each the number of its place, none
// over another, over the plot or off the picture; in the smallest graph and
// in a roomy one.
struct TickCase {
    const char *name;
    const char *a, *b, *c;
    std::optional<ParabolaGraph::View> view; // the first view when none
};

struct PictureSize {
    int width, height;
};

void PrintTo(const PictureSize &s, std::ostream *os) { *os << s.width << "x" << s.height; }
std::string rowName(const PictureSize &s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// A case drawn at one size of the picture.
template <typename Case>
std::string rowName(const std::tuple<Case, PictureSize> &row)
{
    return std::string(std::get<0>(row).name) + "_" + rowName(std::get<1>(row));
}

class TickLabels : public ::testing::TestWithParam<std::tuple<TickCase, PictureSize>> {};

TEST_P(TickLabels, ReadAsOneNotationPerAxisAndStayApart)
{
    const auto &[row, dimensions] = GetParam();
    const QSize size(dimensions.width, dimensions.height);
    ParabolaGraph graph;
    graph.resize(size);
    graph.setExplanation(calc::explainEquation({row.a, row.b, row.c}));
    ASSERT_TRUE(graph.hasCurve());
    if (row.view)
        graph.setView(*row.view);
    const std::vector<ParabolaGraph::TickLabel> labels = graph.tickLabels(size);
    const QRectF picture(QPointF(0, 0), QSizeF(size));
    const QRectF plot = graph.plotArea(size);
    // Up to two decimals without trailing zeros; more, all the step needs.
    const QRegularExpression exponentForm(QStringLiteral("^−?[1-9](,[0-9]?[1-9]|,[0-9]{3,})?E[+−][0-9]{2,3}$"));
    const QRegularExpression plainForm(QStringLiteral("^−?(0|[1-9][0-9]{0,5})(,[0-9]?[1-9]|,[0-9]{3,})?$"));
    const auto decimals = [](const QString &text) {
        const qsizetype comma = text.indexOf(u',');
        const qsizetype end = text.contains(u'E') ? text.indexOf(u'E') : text.size();
        return comma < 0 ? 0 : end - comma - 1;
    };
    for (bool onX : {true, false}) {
        const char *axis = onX ? "x" : "y";
        int count = 0, exponents = 0, plain = 0;
        QStringList texts;
        double previous = 0;
        for (const ParabolaGraph::TickLabel &label : labels) {
            if (label.onXAxis != onX)
                continue;
            ++count;
            texts << label.text;
            if (exponentForm.match(label.text).hasMatch())
                ++exponents;
            else if (plainForm.match(label.text).hasMatch())
                plain += label.text != QStringLiteral("0"); // the origin, in either notation
            else
                ADD_FAILURE() << axis << " label in neither notation: " << label.text.toStdString();
            // The number that it reads stands where the label is.
            const auto value = calc::readNumber(QString(label.text).replace(QChar(0x2212), u'-').toStdString());
            ASSERT_TRUE(value) << label.text.toStdString();
            const QPointF at = graph.toPixel(*value, *value, size);
            const QPointF centre = label.place.center();
            const bool atTheEdge = label.place.left() <= 0 || label.place.right() >= size.width();
            if (onX && !atTheEdge) {
                EXPECT_NEAR(at.x(), centre.x(), 1.0) << label.text.toStdString();
            }
            if (!onX) {
                EXPECT_NEAR(at.y(), centre.y(), 1.0) << label.text.toStdString();
            }
            if (count > 1) {
                EXPECT_NE(*value, previous) << axis << " neighbours alike: " << label.text.toStdString();
            }
            previous = *value;
            EXPECT_TRUE(picture.contains(label.place)) << label.text.toStdString() << " leaves the picture";
            EXPECT_FALSE(label.place.intersects(plot)) << label.text.toStdString() << " over the plot";
        }
        EXPECT_GE(count, 2) << axis;
        // Zoomed deep, the labels of an axis are of one length.
        qsizetype most = 0, least = 1000;
        for (const QString &text : texts)
            if (text != QStringLiteral("0")) {
                most = std::max(most, decimals(text));
                least = std::min(least, decimals(text));
            }
        if (most > 2 && exponents == 0) {
            EXPECT_EQ(least, most) << axis << " labels of several lengths: "
                                   << texts.join(QStringLiteral(" ")).toStdString();
        }
        EXPECT_TRUE(exponents == 0 || plain == 0)
            << axis << " mixes notations: " << texts.join(QStringLiteral(" ")).toStdString();
    }
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t k = i + 1; k < labels.size(); ++k)
            EXPECT_FALSE(labels[i].place.intersects(labels[k].place))
                << labels[i].text.toStdString() << " touches " << labels[k].text.toStdString();
}

using View = ParabolaGraph::View;
INSTANTIATE_TEST_SUITE_P(
    Views, TickLabels,
    ::testing::Combine(
        ::testing::Values(
            TickCase{"FarRoots", "1", "-100000000,00000001", "1", std::nullopt},
            TickCase{"TwoRoots", "2", "-6", "4", std::nullopt},
            TickCase{"AroundOneE15", "1", "-2", "-1", View{1e15 - 500, 1e15 + 500, -7e14, 1.6e15}},
            TickCase{"HundredThousands", "1", "-2", "-1", View{-250000, 990000, -0.3, 0.7}},
            TickCase{"TenThousandths", "1", "-2", "-1", View{-1.6e-4, 1.6e-4, -2e-4, 5e-4}},
            TickCase{"AroundOneFinely", "1", "-2", "-1", View{0.9987, 1.0013, -2, 10}},
            TickCase{"MillionthsOffZero", "1", "-2", "-1", View{1 - 3e-6, 1 + 5e-6, 123456.5, 123456.6}},
            TickCase{"WholeRange", "1", "-2", "-1", View{-1e300, 1e300, -1e300, 1e300}},
            TickCase{"NearTheSmallest", "1", "-2", "-1", View{-3e-290, 3e-290, -1e-250, 2e-250}}),
        ::testing::Values(PictureSize{320, 240}, PictureSize{640, 420})),
    ByContent());

// The labels of the marks: each beside its own mark and naming its value,
// inside the plot, never over another label; where the plot has room, off
// the y-axis and the curve.
struct MarkLabelCase {
    const char *name;
    const char *a, *b, *c;
    int zoomOut;      // wheel notches out about a point right of the middle
    bool roomToSpare; // the plot leaves room beside the marks
};

class MarkLabels : public ::testing::TestWithParam<std::tuple<MarkLabelCase, PictureSize>> {};

TEST_P(MarkLabels, StandBesideTheirOwnMarksApartAndInside)
{
    const auto &[row, dimensions] = GetParam();
    const QSize size(dimensions.width, dimensions.height);
    ParabolaGraph graph;
    graph.resize(size);
    const calc::Explanation e = calc::explainEquation({row.a, row.b, row.c});
    graph.setExplanation(e);
    ASSERT_TRUE(graph.hasCurve());
    for (int i = 0; i < row.zoomOut; ++i)
        graph.zoomAt(QPointF(size.width() * 0.6, size.height() * 0.45), 1 / 0.8);
    const QRectF plot = graph.plotArea(size);
    const std::vector<ParabolaGraph::MarkLabel> labels = graph.markLabels(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        graph.render(painter, size);
    }
    const QPointF origin = graph.toPixel(0, 0, size);

    std::vector<const calc::GraphMark *> roots;
    for (const calc::GraphMark &m : e.marks)
        if (m.kind == calc::GraphMark::Kind::Root && plot.contains(graph.toPixel(m.x, m.y, size)))
            roots.push_back(&m);
    int rootLabels = 0;
    for (const ParabolaGraph::MarkLabel &label : labels) {
        const std::string text = label.text.toStdString();
        EXPECT_TRUE(plot.contains(label.place)) << text << " leaves the plot";
        if (!label.root)
            continue;
        ++rootLabels;
        // Its own root: the one that the text names, marked where the label says.
        const auto own = std::find_if(roots.begin(), roots.end(), [&](const calc::GraphMark *m) {
            const std::string name = m->label.substr(0, m->label.find(' '));
            return text.rfind(name + " ", 0) == 0;
        });
        ASSERT_NE(own, roots.end()) << text;
        const QPointF mark = graph.toPixel((*own)->x, (*own)->y, size);
        EXPECT_NEAR(label.mark.x(), mark.x(), 0.01) << text;
        // The value it reads is the root's, in full or shortened.
        const std::size_t sign = text.find(" = ") != std::string::npos ? text.find(" = ") : text.find(" ≈ ");
        ASSERT_NE(sign, std::string::npos) << text;
        std::string number = text.substr(text.find(' ', sign + 1) + 1);
        number = QString::fromStdString(number).replace(QChar(0x2212), u'-').toStdString();
        const auto value = calc::readNumber(number);
        ASSERT_TRUE(value) << text;
        const bool joinedByEquals = text.find(" = ") != std::string::npos;
        if (text == (*own)->label) {
            EXPECT_NEAR(*value, (*own)->x, std::fabs((*own)->x) * 1e-14) << text;
        } else {
            // Shortened: rounded, not cut, within half a unit of its last
            // digit, and «=» only where it is still the exact value.
            const QString shown = QString::fromStdString(number);
            const qsizetype power = shown.indexOf(u'E'), comma = shown.indexOf(u',');
            const int exponent = power < 0 ? 0 : shown.mid(power + 1).toInt();
            const qsizetype digits = comma < 0 ? 0 : (power < 0 ? shown.size() : power) - comma - 1;
            const double unit = std::pow(10.0, exponent - static_cast<int>(digits));
            EXPECT_LE(std::fabs(*value - (*own)->x), unit / 2 * (1 + 1e-9)) << text << " for " << (*own)->x;
            if (joinedByEquals) {
                EXPECT_NE((*own)->label.find(" = "), std::string::npos) << text << " of " << (*own)->label;
                EXPECT_EQ(*value, (*own)->x) << text;
            }
        }
        // Beside its mark: next to it, and no other mark under it or nearer.
        auto gap = [&](double x) {
            return x < label.place.left()    ? label.place.left() - x
                   : x > label.place.right() ? x - label.place.right()
                                             : 0.0;
        };
        EXPECT_LE(gap(mark.x()), 12) << text << " stands away from its mark";
        for (const calc::GraphMark *other : roots) {
            const double x = graph.toPixel(other->x, 0, size).x();
            if (other == *own || std::fabs(x - mark.x()) < 3)
                continue;
            EXPECT_GT(gap(x), gap(mark.x()) + 3) << text << " stands nearer the mark of " << other->label;
        }
        if (row.roomToSpare) {
            EXPECT_FALSE(origin.x() >= label.place.left() && origin.x() <= label.place.right())
                << text << " over the y-axis";
            int curve = 0;
            for (int y = int(label.place.top()) + 1; y < int(label.place.bottom()); ++y)
                for (int x = int(label.place.left()) + 1; x < int(label.place.right()); ++x)
                    curve += isCurve(image.pixel(x, y));
            EXPECT_EQ(curve, 0) << text << " over the curve";
        }
    }
    EXPECT_EQ(rootLabels, static_cast<int>(roots.size()));
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t k = i + 1; k < labels.size(); ++k)
            EXPECT_FALSE(labels[i].place.intersects(labels[k].place))
                << labels[i].text.toStdString() << " touches " << labels[k].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Views, MarkLabels,
    ::testing::Combine(::testing::Values(MarkLabelCase{"TwoRoots", "2", "-6", "4", 0, true},
                                         MarkLabelCase{"RadicalRoots", "1", "-2", "-1", 0, false},
                                         MarkLabelCase{"RadicalRootsZoomedOut", "1", "-2", "-1", 3, true},
                                         MarkLabelCase{"GoldenRoots", "1", "-3", "1", 0, false},
                                         MarkLabelCase{"RadicalRootsFarOut", "1", "-2", "-1", 8, false},
                                         MarkLabelCase{"DownwardsParabola", "-1", "3", "-2", 0, true},
                                         MarkLabelCase{"CloseRoots", "1", "-2", "0,99", 0, true},
                                         MarkLabelCase{"FarRoots", "1", "-100000000,00000001", "1", 0, true},
                                         MarkLabelCase{"OneRoot", "1", "-2", "1", 0, true},
                                         MarkLabelCase{"Line", "0", "-6", "4", 0, true}),
                       ::testing::Values(PictureSize{320, 240}, PictureSize{390, 540}, PictureSize{640, 420})),
    ByContent());

class Graph : public ::testing::Test {
protected:
    void show(const char *a, const char *b, const char *c)
    {
        graph.resize(pictureSize);
        graph.setExplanation(calc::explainEquation({a, b, c}));
    }
    ParabolaGraph graph;
};

// Zoomed into a root until neighbouring pixels are a few units in the last
// place apart, the curve is still a straight run across the axis: no steps,
// no turning back, and it crosses where the root is.
TEST_F(Graph, CurveHasNoKinksDeepInAZoom)
{
    show("1", "-2", "-1");
    const double root = 1 + std::sqrt(2.0);
    for (double width : {1.0, 1e-6, 1e-10, 1e-13}) {
        // The last width is below the smallest span the view takes.
        graph.setView({root - width * 0.4, root + width * 0.6, -1, 1});
        const double shown = graph.view().xMax - graph.view().xMin;
        if (width < 1e-12) {
            EXPECT_GT(shown, width * 10);
        }
        // y as high as the slope (2√2) makes it, so that the curve runs corner to corner.
        graph.setView({graph.view().xMin, graph.view().xMax, -shown * 1.3, shown * 1.3});
        const QImage image = picture(graph);
        const QRectF plot = graph.plotArea(pictureSize);
        bool havePrevious = false;
        double previous = 0;
        std::vector<double> steps;
        const double ring = graph.toPixel(root, 0, pictureSize).x();
        for (int x = int(plot.left()) + 3; x < int(plot.right()) - 3; x += 3) {
            const auto y = curveRow(image, x);
            if (!y || std::fabs(x - ring) < 10) { // the root's ring hides part of the curve
                havePrevious = false;
                continue;
            }
            if (havePrevious) {
                EXPECT_LT(*y, previous + 0.6) << "the curve turns back at x " << x << ", width " << width;
                steps.push_back(*y - previous);
            }
            previous = *y;
            havePrevious = true;
        }
        ASSERT_GT(steps.size(), 20u) << "width " << width;
        std::sort(steps.begin(), steps.end());
        const double median = steps[steps.size() / 2];
        for (double step : steps)
            EXPECT_NEAR(step, median, 1.5) << "a kink, width " << width;
        const QPointF at = graph.toPixel(root, 0, pictureSize);
        EXPECT_TRUE(curveNear(picture(graph), at, 2)) << "width " << width;
    }
}

TEST_F(Graph, WheelZoomsAboutThePointer)
{
    show("2", "-6", "4");
    const QPointF pointer(400, 150);
    const double before = graph.xAt(pointer.x(), graph.size());
    QWheelEvent wheel(pointer, graph.mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&graph, &wheel);
    const ParabolaGraph::View v = graph.view(), first = graph.firstView();
    EXPECT_NEAR(graph.xAt(pointer.x(), graph.size()), before, 1e-12);
    EXPECT_NEAR(v.xMax - v.xMin, (first.xMax - first.xMin) * 0.8, 1e-12);
}

TEST_F(Graph, DragPansAndDoubleClickReturnsToTheFirstView)
{
    show("2", "-6", "4");
    const ParabolaGraph::View first = graph.view();
    const double plotWidth = graph.plotArea(graph.size()).width();
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, graph.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&graph, &e);
    };
    mouse(QEvent::MouseButtonPress, QPointF(300, 200), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPointF(350, 180), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPointF(350, 180), Qt::NoButton);
    const ParabolaGraph::View moved = graph.view();
    EXPECT_NEAR(moved.xMin - first.xMin, -50 / plotWidth * (first.xMax - first.xMin), 1e-12);
    // Dragged 20 pixels up: the plane follows the pointer, the view goes down.
    EXPECT_NEAR(moved.yMin - first.yMin,
                -20 / graph.plotArea(graph.size()).height() * (first.yMax - first.yMin), 1e-12);
    QTest::mouseDClick(&graph, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_EQ(graph.view(), first);
}

TEST_F(Graph, KeysZoomPanAndReturn)
{
    show("2", "-6", "4");
    const ParabolaGraph::View first = graph.view();
    QTest::keyClick(&graph, Qt::Key_Plus);
    EXPECT_NEAR(graph.view().xMax - graph.view().xMin, (first.xMax - first.xMin) * 0.8, 1e-12);
    QTest::keyClick(&graph, Qt::Key_Right);
    EXPECT_GT(graph.view().xMin, first.xMin); // the view moves right
    QTest::keyClick(&graph, Qt::Key_Home);
    EXPECT_EQ(graph.view(), first);
    QTest::keyClick(&graph, Qt::Key_Minus);
    EXPECT_NEAR(graph.view().xMax - graph.view().xMin, (first.xMax - first.xMin) * 1.25, 1e-12);
}

TEST_F(Graph, ZoomStaysWithinTheRangeOfADouble)
{
    show("1", "-2", "-1");
    for (int i = 0; i < 400; ++i)
        graph.zoomAt(QPointF(300, 200), 0.5);
    ParabolaGraph::View v = graph.view();
    EXPECT_GT(v.xMax, v.xMin);
    EXPECT_GT(v.yMax, v.yMin);
    EXPECT_FALSE(picture(graph).isNull());
    for (int i = 0; i < 4000; ++i)
        graph.zoomAt(QPointF(300, 200), 2);
    v = graph.view();
    EXPECT_TRUE(std::isfinite(v.xMax - v.xMin));
    EXPECT_TRUE(std::isfinite(v.yMax - v.yMin));
    EXPECT_LE(v.xMax - v.xMin, 1.01e306);
}

// The vertex lies halfway between the roots, so a view that holds it and one
// root holds the other; 1E-08 then falls on the y-axis, and the graph says so.
TEST_F(Graph, SaysWhichRootsItCannotShow)
{
    show("1", "-100000000,00000001", "1");
    EXPECT_EQ(graph.hiddenMarksText(), QStringLiteral("Не различить в этом масштабе: x₂ = 1E−08 (у нуля)"));
    graph.setView({2e8, 3e8, -1, 1});
    EXPECT_EQ(graph.hiddenMarksText(),
              QStringLiteral("Вне вида: x₁ = 100000000, x₂ = 1E−08, вершина ≈ (50000000; −2,5E+15)"));
    graph.showFirstView();
    show("2", "-6", "4");
    EXPECT_EQ(graph.hiddenMarksText(), QString());
}

TEST_F(Graph, DescriptionListsTheRootsAndTheVertex)
{
    show("2", "-6", "4");
    EXPECT_EQ(graph.accessibleDescription(),
              QStringLiteral("График y = 2x² − 6x + 4. Корни: x₁ = 2, x₂ = 1. Вершина: (1,5; −0,5)."));
    show("1", "2", "5");
    EXPECT_EQ(graph.accessibleDescription(),
              QStringLiteral("График y = x² + 2x + 5. Действительных корней нет. Вершина: (−1; 4)."));
    // A root's text is joined by «≈» where it is rounded, by «=» where it
    // is the value itself.
    show("1", "-3", "1");
    EXPECT_EQ(graph.accessibleDescription(),
              QStringLiteral("График y = x² − 3x + 1. Корни: x₁ ≈ 2,61803398874989, x₂ ≈ 0,381966011250105. "
                             "Вершина: (1,5; −1,25)."));
    show("3", "-1", "0");
    EXPECT_EQ(graph.accessibleDescription(),
              QStringLiteral("График y = 3x² − x. Корни: x₁ ≈ 0,333333333333333, x₂ = 0. "
                             "Вершина: ≈ (0,166666666666667; −0,0833333333333333)."));
    show("", "2", "5");
    EXPECT_EQ(graph.accessibleDescription(), QStringLiteral("Графика нет"));
}

} // namespace

namespace {

// The first view holds every mark whole, however far apart the roots are.
struct FirstViewCase {
    const char *name;
    const char *a, *b, *c;
};

class FirstView : public ::testing::TestWithParam<FirstViewCase> {};

TEST_P(FirstView, HoldsEveryMarkWhole)
{
    const FirstViewCase &row = GetParam();
    ParabolaGraph graph;
    graph.resize(pictureSize);
    const calc::Explanation e = calc::explainEquation({row.a, row.b, row.c});
    graph.setExplanation(e);
    ASSERT_TRUE(graph.hasCurve());
    const QRectF inner = graph.plotArea(pictureSize).adjusted(8, 8, -8, -8);
    for (const calc::GraphMark &m : e.marks) {
        const QPointF at = graph.toPixel(m.x, m.y, pictureSize);
        EXPECT_TRUE(inner.contains(at)) << m.label << " at " << at.x() << "," << at.y();
    }
    EXPECT_EQ(graph.hiddenMarksText().indexOf(QStringLiteral("Вне вида")), -1)
        << graph.hiddenMarksText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Equations, FirstView,
                         ::testing::Values(FirstViewCase{"RootsFarApart", "1E-300", "1", "1"},
                                           FirstViewCase{"ZeroAndHuge", "1E-290", "-1", "0"},
                                           FirstViewCase{"TwoRoots", "2", "-6", "4"},
                                           FirstViewCase{"NoRealRoot", "1", "2", "5"}),
                         ByContent());

} // namespace

// The heading above the plot is wrapped, never cut: its lines together are
// the curve's equation and the notes on what the view cannot show, each
// line within the picture, all of them above the plot.
TEST_F(Graph, HeadingIsWrappedNeverCut)
{
    const QSize narrow(320, 260);
    graph.resize(narrow);
    graph.setExplanation(calc::explainEquation({"1", "-100000000,00000001", "1"}));
    graph.setView({2e8, 3e8, -1, 1});
    const QString notes = graph.hiddenMarksText(narrow);
    ASSERT_TRUE(notes.startsWith(QStringLiteral("Вне вида: "))) << notes.toStdString();
    const std::vector<ParabolaGraph::HeadingLine> lines = graph.heading(narrow);
    QString whole;
    for (const ParabolaGraph::HeadingLine &line : lines) {
        whole += line.text;
        EXPECT_GE(line.place.left(), 0);
        EXPECT_LE(line.place.right(), narrow.width()) << line.text.toStdString();
        EXPECT_LE(line.place.bottom(), graph.plotArea(narrow).top()) << line.text.toStdString();
    }
    EXPECT_GT(lines.size(), 2u) << "the notes take more than one line";
    EXPECT_EQ(whole,
              graph.accessibleDescription().section(u'.', 0, 0).mid(QStringLiteral("График ").size()) + notes);
    EXPECT_FALSE(whole.contains(QChar(0x2026))) << "an ellipsis";
}

// The axes end in arrows at the plot's right and top edges, named x and y,
// and the origin is O; no label of a mark covers a name.
TEST_F(Graph, AxesAreNamedWithArrowsAndTheOrigin)
{
    show("2", "-6", "4");
    graph.setView({-1, 3, -1, 3});
    const ParabolaGraph::AxisNames names = graph.axisNames(pictureSize);
    ASSERT_TRUE(names.x && names.y && names.origin);
    const QRectF plot = graph.plotArea(pictureSize);
    const QPointF origin = graph.toPixel(0, 0, pictureSize);
    EXPECT_TRUE(plot.contains(*names.x) && plot.contains(*names.y) && plot.contains(*names.origin));
    EXPECT_GT(names.x->left(), plot.right() - 30) << "x at the arrow";
    EXPECT_NEAR(names.x->top(), origin.y(), 6);
    EXPECT_LT(names.y->top(), plot.top() + 8) << "y at the arrow";
    EXPECT_NEAR(names.y->left(), origin.x(), 8);
    EXPECT_LT(names.origin->right(), origin.x());
    EXPECT_GT(names.origin->top(), origin.y());
    for (const ParabolaGraph::MarkLabel &label : graph.markLabels(pictureSize))
        for (const QRectF &name : {*names.x, *names.y, *names.origin})
            EXPECT_FALSE(label.place.intersects(name)) << label.text.toStdString();
    // The arrows: wider than the axis a few pixels before its end.
    const QImage image = picture(graph);
    auto dark = [&](double x, double y) { return qGray(image.pixel(int(x), int(y))) < 160; };
    EXPECT_TRUE(dark(plot.right() - 8, origin.y() - 2) && dark(plot.right() - 8, origin.y() + 2))
        << "no arrow on x";
    EXPECT_FALSE(dark(plot.right() - 40, origin.y() - 2)) << "the axis itself is thin";
    EXPECT_TRUE(dark(origin.x() - 2, plot.top() + 8) && dark(origin.x() + 2, plot.top() + 8))
        << "no arrow on y";
    // Out of view, an axis has no name.
    graph.setView({5, 9, 5, 9});
    const ParabolaGraph::AxisNames none = graph.axisNames(pictureSize);
    EXPECT_FALSE(none.x || none.y || none.origin);
}
