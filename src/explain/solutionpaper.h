#pragma once
// The worked solution on paper: an A4 page (more when the steps need them)
// with the date, the equation, the steps and the graph, in print fonts,
// black on white. The same pages go to a printer and into a PDF file.

#include "calc/steps.h"

#include <QByteArray>
#include <QDate>

class ParabolaGraph;
class QPagedPaintDevice;

namespace paper {

// Paints the pages on the device, which is set to A4 with its margins here;
// returns how many pages it took. The graph is drawn in its current view.
int paint(QPagedPaintDevice &device, const calc::Explanation &explanation, const ParabolaGraph &graph,
          const QDate &date);

// The same pages as a PDF document, whole in memory.
QByteArray pdf(const calc::Explanation &explanation, const ParabolaGraph &graph, const QDate &date);

// The date as it stands at the top of a page: «24.12.2026».
QString dateText(const QDate &date);

// The steps as rich text, as the window and the paper both set them: the
// equation larger, the roots and the answer bold, conclusions and decimals
// in the secondary colour (an HTML colour). A line wraps only between terms:
// a space inside the brackets of a formula or beside a slash never breaks
// («(x − 6)», «(−b ± √D) / 2a»), and the slash is the division slash, which
// line breaking keeps with its neighbours («−c/a»). Both are visible
// characters, read and copied as a space and a slash are, never an
// invisible joiner.
QString stepsHtml(const calc::Explanation &explanation, const QString &secondaryColour);

} // namespace paper
