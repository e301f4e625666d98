#include "composer/ui/common/grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "composer/ui/common/device_pixels.h"
#include "composer/ui/common/pictures.h"
#include "composer/ui/common/three_d_panel.h"

namespace quavlet::ui {

namespace {
constexpr int kDefaultColWidth = 64;
constexpr int kDefaultRowHeight = 20;
const QColor kFixedBack(192, 192, 192);
const QColor kCellBack(255, 255, 255);
const QColor kLine(128, 128, 128);
const QColor kMarkBand(0, 128, 255);
}  // namespace

Grid::Grid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // With tracking on, mouseMoved is also emitted while no button is down.
  viewport()->setMouseTracking(true);
  setMouseTracking(true);
  resizeCells();
}

void Grid::resizeCells() {
  // Existing sizes are kept and only new columns and rows get the default.
  colWidths_.resize(static_cast<size_t>(cols_), kDefaultColWidth);
  rowHeights_.resize(static_cast<size_t>(rows_), kDefaultRowHeight);
  cells_.resize(static_cast<size_t>(rows_) * static_cast<size_t>(cols_));
  // The fixed counts are clamped first because the four clamps below use them as lower bounds.
  fixedRows_ = std::clamp(fixedRows_, 0, rows_);
  fixedCols_ = std::clamp(fixedCols_, 0, cols_);
  // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
  // allow. With 1 row, 1 of it fixed, the range is 1 to 1 and row_ names no real row. These
  // corrections emit no signal.
  row_ = std::clamp(row_, fixedRows_, std::max(fixedRows_, rows_ - 1));
  col_ = std::clamp(col_, fixedCols_, std::max(fixedCols_, cols_ - 1));
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rows_ - 1));
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, cols_ - 1));
  updateScrollBars();
  viewport()->update();
}

void Grid::setRows(int rows) {
  // Cells keep their place by (row, column); changing the shape resets them.
  rows_ = std::max(1, rows);
  // Texts and pictures are cleared even when the count stays the same, so fill the cells after
  // setting the shape.
  cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), Cell{});
  resizeCells();
}

void Grid::setCols(int cols) {
  cols_ = std::max(1, cols);
  // The storage index depends on the column count: cell (1, 0) is entry 3 with three columns but
  // entry 4 with four, so old contents would land in wrong cells.
  cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), Cell{});
  resizeCells();
}

// The count is limited to the current number of rows, so set the rows first: asking for 3 fixed
// rows in a 2-row grid leaves 2.
void Grid::setFixedRows(int n) { fixedRows_ = n; resizeCells(); }
void Grid::setFixedCols(int n) { fixedCols_ = n; resizeCells(); }

void Grid::setColWidth(int col, int pixels) {
  if (col < 0 || col >= cols_) return;
  // A width of 0 hides the column, though the position sums still count its one-pixel line.
  colWidths_[static_cast<size_t>(col)] = std::max(0, pixels);
  updateScrollBars();
  viewport()->update();
}

int Grid::colWidth(int col) const {
  return col >= 0 && col < cols_ ? colWidths_[static_cast<size_t>(col)] : 0;
}

void Grid::setRowHeight(int row, int pixels) {
  if (row < 0 || row >= rows_) return;
  rowHeights_[static_cast<size_t>(row)] = std::max(0, pixels);
  updateScrollBars();
  viewport()->update();
}

int Grid::rowHeight(int row) const {
  return row >= 0 && row < rows_ ? rowHeights_[static_cast<size_t>(row)] : 0;
}

void Grid::setCurrentCell(int row, int col) {
  // The current cell is kept out of the headings.
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, rows_ - 1));
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, cols_ - 1));
  if (row == row_ && col == col_) return;
  row_ = row;
  col_ = col;
  viewport()->update();
  // Emitted last and only on a real change, so a handler sees the new cell and may call back with
  // the same one without looping.
  emit currentCellChanged(row_, col_);
}

void Grid::setTopRow(int row) {
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, rows_ - 1));
  if (row == topRow_) return;
  topRow_ = row;
  updateScrollBars();
  viewport()->update();
  emit scrolled(topRow_, leftCol_);
}

void Grid::setLeftCol(int col) {
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, cols_ - 1));
  if (col == leftCol_) return;
  leftCol_ = col;
  updateScrollBars();
  viewport()->update();
  emit scrolled(topRow_, leftCol_);
}

int Grid::fixedWidth() const {
  int w = 0;
  for (int c = 0; c < fixedCols_; ++c) w += colWidth(c) + gridLineWidth();
  return w;
}

int Grid::fixedHeight() const {
  int h = 0;
  for (int r = 0; r < fixedRows_; ++r) h += rowHeight(r) + gridLineWidth();
  return h;
}

// Heading columns count from the left edge; the others start after the headings at leftCol_. With
// one heading, leftCol_ 3 and widths of 64, column 4 is at 65 + 65 = 130. Only columns scrolled
// off to the left give -1; one beyond the right edge still gets its x.
int Grid::colLeft(int col) const {
  if (col < 0 || col >= cols_) return -1;
  if (col < fixedCols_) {
    int x = 0;
    for (int c = 0; c < col; ++c) x += colWidth(c) + gridLineWidth();
    return x;
  }
  if (col < leftCol_) return -1;
  int x = fixedWidth();
  for (int c = leftCol_; c < col; ++c) x += colWidth(c) + gridLineWidth();
  return x;
}

int Grid::rowTop(int row) const {
  if (row < 0 || row >= rows_) return -1;
  if (row < fixedRows_) {
    int y = 0;
    for (int r = 0; r < row; ++r) y += rowHeight(r) + gridLineWidth();
    return y;
  }
  if (row < topRow_) return -1;
  int y = fixedHeight();
  for (int r = topRow_; r < row; ++r) y += rowHeight(r) + gridLineWidth();
  return y;
}

QRect Grid::cellRect(int row, int col) const {
  int x = colLeft(col), y = rowTop(row);
  // A cell is hidden as soon as either its row or its column is.
  if (x < 0 || y < 0) return QRect();
  return QRect(x, y, colWidth(col), rowHeight(row));
}

// The inverse of colLeft, with the grid line counted as part of the column before it. With one
// heading 64 wide, x 64 is still column 0 and x 65 is leftCol_. The columns between the headings
// and leftCol_ are skipped.
int Grid::colAt(int x) const {
  if (x < 0) return -1;
  int left = 0;
  for (int c = 0; c < fixedCols_; ++c) {
    int w = colWidth(c) + gridLineWidth();
    if (x < left + w) return c;
    left += w;
  }
  for (int c = leftCol_; c < cols_; ++c) {
    int w = colWidth(c) + gridLineWidth();
    if (x < left + w) return c;
    left += w;
  }
  return -1;
}

int Grid::rowAt(int y) const {
  if (y < 0) return -1;
  int top = 0;
  for (int r = 0; r < fixedRows_; ++r) {
    int h = rowHeight(r) + gridLineWidth();
    if (y < top + h) return r;
    top += h;
  }
  for (int r = topRow_; r < rows_; ++r) {
    int h = rowHeight(r) + gridLineWidth();
    if (y < top + h) return r;
    top += h;
  }
  return -1;
}

// Counts a column as soon as its left edge is inside. With one heading, leftCol_ 1, widths of 64
// and a viewport of 200, the edges are 65, 130 and 195, so column 3 is last with 5 pixels showing.
// Without any room the result is leftCol_.
int Grid::lastVisibleCol() const {
  int x = fixedWidth();
  int last = leftCol_;
  for (int c = leftCol_; c < cols_ && x < viewport()->width(); ++c) {
    last = c;
    x += colWidth(c) + gridLineWidth();
  }
  return last;
}

int Grid::lastVisibleRow() const {
  int y = fixedHeight();
  int last = topRow_;
  for (int r = topRow_; r < rows_ && y < viewport()->height(); ++r) {
    last = r;
    y += rowHeight(r) + gridLineWidth();
  }
  return last;
}

// Cells are stored row by row. Outside the grid this gives null, which makes the setters do
// nothing and the getters return empty values. The pointer holds only until the shape next
// changes.
Grid::Cell* Grid::cellAt(int row, int col) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return nullptr;
  return &cells_[static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
}

const Grid::Cell* Grid::cellAt(int row, int col) const {
  // Shares the bounds check with the other overload; nothing is modified.
  return const_cast<Grid*>(this)->cellAt(row, col);
}

void Grid::setText(int row, int col, const QString& text) {
  if (Cell* c = cellAt(row, col)) {
    c->text = text;
    viewport()->update();
  }
}

QString Grid::text(int row, int col) const {
  const Cell* c = cellAt(row, col);
  return c ? c->text : QString();
}

void Grid::setPicture(int row, int col, const QPixmap& picture) {
  if (Cell* c = cellAt(row, col)) {
    c->picture = picture;
    viewport()->update();
  }
}

QPixmap Grid::picture(int row, int col) const {
  const Cell* c = cellAt(row, col);
  return c ? c->picture : QPixmap();
}

void Grid::updateScrollBars() {
  // The scroll bars count whole rows and columns: their value is the first
  // visible scrolling row or column. The maximum is the first one from which
  // the rest fits in the viewport.
  syncingBars_ = true;
  // Walks back from the last entry while the sizes still fit. Ten columns of 64, one fixed, with
  // 200 pixels of room: columns 9, 8 and 7 use 195 and column 6 would make 260, so the result is
  // 7. If even the last one does not fit, it is still the result.
  auto maxStart = [](const std::vector<int>& sizes, int fixed, int count, int room, int line) {
    int used = 0;
    int start = count - 1;
    for (int i = count - 1; i >= fixed; --i) {
      used += sizes[static_cast<size_t>(i)] + line;
      if (used > room) break;
      start = i;
    }
    return std::max(fixed, start);
  };
  int maxCol = maxStart(colWidths_, fixedCols_, cols_, viewport()->width() - fixedWidth(), gridLineWidth());
  int maxRow = maxStart(rowHeights_, fixedRows_, rows_, viewport()->height() - fixedHeight(), gridLineWidth());
  // The range goes before the value, since setValue clamps to it.
  horizontalScrollBar()->setRange(fixedCols_, maxCol);
  // One less than the number of visible columns, so paging keeps one in sight: columns 1 to 3 give
  // a step of 2.
  horizontalScrollBar()->setPageStep(std::max(1, lastVisibleCol() - leftCol_));
  horizontalScrollBar()->setValue(leftCol_);
  verticalScrollBar()->setRange(fixedRows_, maxRow);
  verticalScrollBar()->setPageStep(std::max(1, lastVisibleRow() - topRow_));
  verticalScrollBar()->setValue(topRow_);
  syncingBars_ = false;
}

void Grid::scrollContentsBy(int, int) {
  // Setting one bar in updateScrollBars calls this while the other may still hold its old value.
  // Reading both then would overwrite the new position, so only moves from outside that method are
  // taken over.
  if (syncingBars_) return;
  int col = horizontalScrollBar()->value();
  int row = verticalScrollBar()->value();
  if (col != leftCol_ || row != topRow_) {
    leftCol_ = col;
    topRow_ = row;
    viewport()->update();
    emit scrolled(topRow_, leftCol_);
  }
}

void Grid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The largest start position depends on the viewport size.
  updateScrollBars();
}

// Headings are always in view and need no scrolling. Going through setLeftCol and setTopRow keeps
// the bars in step and emits scrolled for each step. The tests against col and row stop the loops
// when a cell is larger than the viewport.
void Grid::scrollIntoView(int row, int col) {
  if (col >= fixedCols_) {
    if (col < leftCol_) setLeftCol(col);
    while (col > lastVisibleCol() && leftCol_ < col) setLeftCol(leftCol_ + 1);
    // A column that is only partly visible at the right edge: move on once more.
    QRect r = cellRect(row, col);
    // right() is the last pixel inside the cell, so a value equal to the viewport width is already
    // cut off. Rows get no such extra step; a partly visible row counts as in view.
    if (!r.isEmpty() && r.right() >= viewport()->width() && leftCol_ < col) setLeftCol(leftCol_ + 1);
  }
  if (row >= fixedRows_) {
    if (row < topRow_) setTopRow(row);
    while (row > lastVisibleRow() && topRow_ < row) setTopRow(topRow_ + 1);
  }
}

void Grid::setMarkedColumns(int first, int last) {
  if (first == markFirst_ && last == markLast_) return;
  markFirst_ = first;
  markLast_ = last;
  viewport()->update();
}

QRectF Grid::headingBand(const QRect& cell, qreal dpr) {
  // A quarter of the heading's height at its foot, inside the bevel, with
  // every edge on a device pixel so that it is sharp at any scale.
  if (dpr <= 0) dpr = 1;
  const QRect inner = cell.adjusted(1, 1, -2, -2);
  auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
  qreal left = snap(inner.left());
  qreal right = snap(inner.right() + 1);
  qreal bottom = snap(inner.bottom() + 1);
  qreal height = std::max(snap(inner.height() / 4.0), 1.0 / dpr * std::ceil(dpr * 2));
  qreal top = std::max(snap(bottom - height), snap(inner.top()));
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void Grid::drawHeadingBand(QPainter& p, const QRect& cell) const {
  QRectF band = headingBand(cell, viewport()->devicePixelRatioF());
  if (band.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(band, kMarkBand);
  p.restore();
}

void Grid::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), palette().color(QPalette::Window));
  const qreal ratio = viewport()->devicePixelRatioF();
  // Faces, bevels and grid lines are drawn on whole device pixels: a cell
  // with the grid line right of and below it covers the device pixels from
  // its left (top) edge to the next cell's, and the line takes the last
  // LineWidth of them, so every line is equally wide at any scale.
  auto drawCell = [&](int r, int c) {
    QRect rect = cellRect(r, c);
    if (rect.isEmpty() && (colWidth(c) == 0 || rowHeight(r) == 0)) return;
    bool fixed = r < fixedRows_ || c < fixedCols_;
    const Cell* cell = cellAt(r, c);
    QPixmap picture = cell ? PictureAtRatio(cell->picture, ratio) : QPixmap();
    QRect inner = rect;
    QRect pic;
    if (!picture.isNull()) {
      QSize s = picture.deviceIndependentSize().toSize();
      s = s.scaled(std::min(s.width(), inner.width()), std::min(s.height(), inner.height()), Qt::KeepAspectRatio);
      pic = QRect(inner.left(), inner.top() + (inner.height() - s.height()) / 2, s.width(), s.height());
      if (cell->text.isEmpty()) pic.moveLeft(inner.left() + (inner.width() - s.width()) / 2);
      inner.setLeft(pic.right() + 1);
    }
    // A picture made for this ratio at its own size goes on device pixels
    // one to one; any other is scaled into its place.
    const bool onePerPixel = !picture.isNull() && picture.devicePixelRatio() == ratio &&
                             pic.size() == picture.deviceIndependentSize().toSize();
    QRect face;
    {
      DevicePixels device(p);
      // The face reaches to the lines, whichever way the edges round.
      const int t = device.LineWidth();
      face = device.Rect(rect);
      face.setRight(device.X(rect.left() + rect.width() + gridLineWidth()) - t - 1);
      face.setBottom(device.Y(rect.top() + rect.height() + gridLineWidth()) - t - 1);
      device.Fill(face, fixed ? kFixedBack : kCellBack);
      if (fixed) DrawDeviceBevel(device, device.Rect(rect.adjusted(0, 0, -1, -1)), true, 1);
      if (onePerPixel) device.DrawPixmap(QPoint(device.X(pic.left()), device.Y(pic.top())), picture);
    }
    if (r < fixedRows_ && c >= fixedCols_ && c >= markFirst_ && c <= markLast_) drawHeadingBand(p, rect);
    if (!picture.isNull() && !onePerPixel) p.drawPixmap(pic, picture);
    if (cell && !cell->text.isEmpty()) {
      p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
      p.setFont(font());
      p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, cell->text);
    }
    DevicePixels device(p);
    const int t = device.LineWidth();
    if (r == row_ && c == col_ && !fixed) {
      // The current cell's dotted frame along the inside of its face.
      QPen pen(hasFocus() ? QColor(0, 0, 0) : kLine);
      pen.setStyle(Qt::DotLine);
      pen.setWidth(t);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      if (t == 1) p.drawRect(face.adjusted(0, 0, -1, -1));
      else p.drawRect(QRectF(face).adjusted(t / 2.0, t / 2.0, -t / 2.0, -t / 2.0));
    }
    // The grid line right of and below the cell.
    int right = face.right() + 1 + t;
    int bottom = face.bottom() + 1 + t;
    device.Fill(QRect(right - t, face.top(), t, bottom - face.top()), kLine);
    device.Fill(QRect(face.left(), bottom - t, right - face.left(), t), kLine);
  };
  int lastRow = lastVisibleRow();
  int lastCol = lastVisibleCol();
  for (int r = 0; r < fixedRows_; ++r) {
    for (int c = 0; c < fixedCols_; ++c) drawCell(r, c);
    for (int c = leftCol_; c <= lastCol; ++c) drawCell(r, c);
  }
  for (int r = topRow_; r <= lastRow; ++r) {
    for (int c = 0; c < fixedCols_; ++c) drawCell(r, c);
    for (int c = leftCol_; c <= lastCol; ++c) drawCell(r, c);
  }
}

// A press takes the focus but does not move the current cell; that is left to whoever handles the
// signal. The position is in viewport coordinates, as rowAt and colAt expect.
void Grid::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

void Grid::mouseMoveEvent(QMouseEvent* event) {
  // A move has no single button of its own, so the set of held buttons is passed.
  emit mouseMoved(event->buttons(), event->modifiers(), event->position().toPoint());
}

void Grid::mouseReleaseEvent(QMouseEvent* event) {
  emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
}

void Grid::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this in place of the second press, so a double click emits mousePressed only once.
  emit doubleClicked(event->position().toPoint());
}

void Grid::keyPressEvent(QKeyEvent* event) {
  // The target may be one step outside the grid or inside a heading; setCurrentCell clamps it, so
  // Left in the first scrolling column stays put.
  int r = row_, c = col_;
  switch (event->key()) {
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Home: c = fixedCols_; break;
    case Qt::Key_End: c = cols_ - 1; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  setCurrentCell(r, c);
  // Uses the clamped members, not r and c. It runs even when the cell did not change, which brings
  // a current cell that was scrolled away back into view.
  scrollIntoView(row_, col_);
}

}  // namespace quavlet::ui
