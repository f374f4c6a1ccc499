#pragma once
// The graph of y = a·x² + b·x + c: axes, grid, tick labels with the decimal
// comma, the curve, its real roots and its vertex, marked and labelled. The
// wheel zooms about the pointer, dragging pans, a double click returns to
// the first view; the keyboard does the same with +, −, the arrows and Home.

#include "calc/steps.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QFontMetricsF;
class QPainter;
class QPolygonF;

class ParabolaGraph : public QWidget {
    Q_OBJECT
public:
    explicit ParabolaGraph(QWidget *parent = nullptr);

    // The visible part of the plane.
    struct View {
        double xMin = -1, xMax = 1, yMin = -1, yMax = 1;
        bool operator==(const View &) const = default;
    };

    // Takes the curve and the marks of an explanation and shows its first
    // view; an explanation that cannot be drawn leaves the graph empty.
    void setExplanation(const calc::Explanation &explanation);
    bool hasCurve() const { return drawable_; }

    View view() const { return view_; }
    void setView(const View &view); // kept within the zoom limits
    View firstView() const { return first_; }
    void showFirstView();

    // Zooms by factor (below 1 zooms in) about a point of the widget.
    void zoomAt(QPointF pixel, double factor);
    void panBy(QPointF pixels);

    // Where the curve is drawn within a picture of the given size, and the
    // mapping between the plane and that picture.
    QRectF plotArea(QSizeF size) const;
    QPointF toPixel(double x, double y, QSizeF size) const;
    double xAt(double pixelX, QSizeF size) const;

    // The tick labels of both axes as drawn in a picture of the given size:
    // the text and the place of each, none over another or outside the
    // picture. An axis writes all its labels in one notation, chosen from
    // its largest tick: plain digits while they are short, else the
    // exponent form of the main window's numbers («5E+14», «1,5E+15»).
    struct TickLabel {
        QString text;
        QRectF place;
        bool onXAxis = true;
    };
    std::vector<TickLabel> tickLabels(QSizeF size) const;

    // The labels of the marks as drawn in a picture of the given size, roots
    // first: each beside its own mark (a root's on the side away from the
    // curve, shortened when the full value has no room there), inside the
    // plot, off the other labels, and off the axes and the curve where the
    // plot leaves room for that. A label that fits nowhere is left out.
    struct MarkLabel {
        QString text;
        QRectF place;
        QPointF mark; // where its mark is drawn
        bool root = true;
    };
    std::vector<MarkLabel> markLabels(QSizeF size) const;

    // The heading above the plot in a picture of the given size, line by
    // line: the equation of the curve, then what the view cannot show
    // (hiddenMarksText), each wrapped to the picture's width and never cut.
    struct HeadingLine {
        QString text;
        QRectF place;
    };
    std::vector<HeadingLine> heading(QSizeF size) const;

    // Where the names of the axes, x at the right end of the x-axis and y at
    // the top of the y-axis, and the origin's O stand in a picture of the
    // given size. An axis out of view has none; one in view whose name has
    // no room in the plot has an empty place.
    struct AxisNames {
        std::optional<QRectF> x, y, origin;
    };
    AxisNames axisNames(QSizeF size) const;

    // Draws the whole graph as the widget shows it into any paint device
    // (an image, an SVG file) of the given size.
    void render(QPainter &painter, QSizeF size) const;

    // The marks that the current view cannot show, with their values: those
    // outside it, and those that fall on the origin's or another mark's
    // pixels. Empty when every mark is seen.
    // In a picture of the given size; the widget's own size when empty.
    QString hiddenMarksText(QSizeF size = {}) const;

    // The height of the curve at x, computed in double from the form that
    // loses least there: from the roots when there are real roots, else
    // around the vertex.
    double curveAt(double x) const;

    // Loads the faces of the graph's texts and renders their glyphs, so that
    // the first graph is drawn without waiting for them.
    static void loadFaces();

    static const QColor curveColour, rootColour, vertexColour;
    // The text and the background of the whole graph, whatever the desktop's
    // palette.
    static const QColor inkColour, paperColour;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // From the keyboard: + and − zoom about the middle, the arrows pan,
    // Home returns to the first view.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointF toPixelIn(const QRectF &plot, double x, double y) const;
    QString hiddenMarksIn(const QRectF &plot) const;
    static double headingWidth(QSizeF size);
    // The parts of render that draw the plane: the grid, the curve as runs
    // of points inside the plot (sampled once per device pixel, plus the
    // roots and the vertex, so that the tip and the crossings are never
    // cut; each point in double, each run cut at the plot's edge), and the
    // rings of the marks in the view.
    void drawGrid(QPainter &painter, QSizeF size, const QRectF &plot, const QFontMetricsF &fm) const;
    void drawCurve(QPainter &painter, const QRectF &plot) const;
    std::vector<double> curveSamples(const QRectF &plot, double dpr) const;
    std::vector<QPolygonF> curveRuns(const std::vector<double> &xs, const QRectF &plot) const;
    void drawMarks(QPainter &painter, QSizeF size, const QRectF &plot) const;
    View clamped(View v) const;
    View computeFirstView() const;
    void updateDescription();

    bool drawable_ = false;
    double a_ = 0, b_ = 0, c_ = 0;
    std::vector<double> roots_; // real roots in double, as shown
    bool hasVertex_ = false;
    double vx_ = 0, vy_ = 0;
    std::vector<calc::GraphMark> marks_;
    QString curveText_;
    View view_, first_;
    // The plot area of the last size and view asked for: every pixel of a
    // picture is placed by it.
    struct PlotCache {
        bool valid = false;
        QSizeF size;
        View view;
        QRectF plot;
    };
    mutable PlotCache cache_;
    bool dragging_ = false;
    QPointF dragFrom_;
};
