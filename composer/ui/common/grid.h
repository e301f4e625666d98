// A grid of cells, each with a text and a picture, with fixed heading rows
// and columns that stay in place while the others scroll. The song map is
// one. The grid is driven by its current cell, the cells' texts and
// pictures and its scroll position (first visible row and column).
#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace quavlet::ui {

class Grid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit Grid(QWidget* parent = nullptr);

  void setRows(int rows);
  void setCols(int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  void setFixedRows(int n);
  void setFixedCols(int n);
  int fixedRows() const { return fixedRows_; }
  int fixedCols() const { return fixedCols_; }

  void setColWidth(int col, int pixels);
  int colWidth(int col) const;
  void setRowHeight(int row, int pixels);
  int rowHeight(int row) const;
  // Width and height of a grid line, in pixels.
  int gridLineWidth() const { return 1; }

  // Current cell. Setting it does not scroll.
  void setCurrentCell(int row, int col);
  int row() const { return row_; }
  int col() const { return col_; }

  // First visible scrolling row and column.
  void setTopRow(int row);
  void setLeftCol(int col);
  int topRow() const { return topRow_; }
  int leftCol() const { return leftCol_; }
  // The last column (row) whose cells are at least partly visible.
  int lastVisibleCol() const;
  int lastVisibleRow() const;

  void setText(int row, int col, const QString& text);
  QString text(int row, int col) const;
  void setPicture(int row, int col, const QPixmap& picture);
  QPixmap picture(int row, int col) const;

  // A run of scrolling columns whose headings carry a coloured band (the
  // song map's play range); first > last marks none.
  void setMarkedColumns(int first, int last);
  int markedFirst() const { return markFirst_; }
  int markedLast() const { return markLast_; }
  // The band in a heading cell's rectangle, in viewport coordinates, laid
  // on whole device pixels at the given device pixel ratio.
  static QRectF headingBand(const QRect& cell, qreal devicePixelRatio);

  // The cell under a point of the grid's viewport, or -1 outside cells.
  int rowAt(int y) const;
  int colAt(int x) const;
  // The rectangle of a cell in viewport coordinates (empty when hidden).
  QRect cellRect(int row, int col) const;

 signals:
  void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
  void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
  void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
  void doubleClicked(QPoint pos);
  void currentCellChanged(int row, int col);
  void scrolled(int topRow, int leftCol);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  struct Cell {
    QString text;
    QPixmap picture;
  };
  Cell* cellAt(int row, int col);
  const Cell* cellAt(int row, int col) const;
  void resizeCells();
  void updateScrollBars();
  int fixedWidth() const;
  int fixedHeight() const;
  int colLeft(int col) const;   // viewport x of a visible column, -1 if hidden
  int rowTop(int row) const;
  void scrollIntoView(int row, int col);
  void drawHeadingBand(QPainter& p, const QRect& cell) const;

  int rows_ = 2;
  int cols_ = 2;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int row_ = 1;
  int col_ = 1;
  int topRow_ = 1;
  int leftCol_ = 1;
  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  std::vector<Cell> cells_;
  bool syncingBars_ = false;
  int markFirst_ = 1;
  int markLast_ = 0;
};

}  // namespace quavlet::ui
