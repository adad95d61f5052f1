// Conversions between desktop, outer and content coordinates, and the hit
// tests. Every level asks the theme painter for its content rectangle.
#include "ui/widgets/widget_record.h"
#include "ui/windows/theme/theme_painter.h"

// The theme's content rectangle is in outer coordinates, with its left and top (the lower edge) as
// the offset.
Point CWidget::GetContentOffset() const {
  Rect c = ContentRectOf(width, height, flags);
  return {c.left, c.top};
}

Rect CWidget::GetContentRect() const {
  Rect c = ContentRectOf(width, height, flags);
  return {0, 0, c.right - c.left, c.bottom - c.top};
}

void CWidget::ParentToLocal(Point* p) const {
  const Point o = GetContentOffset();
  // Removes both the outer position and the content offset: with x 10 and offset x 2, a parent x
  // of 15 becomes 3.
  p->x -= x + o.x;
  p->y -= y + o.y;
}

void CWidget::LocalToParent(Point* p) const {
  const Point o = GetContentOffset();
  p->x += x + o.x;
  p->y += y + o.y;
}

void CWidget::WindowToLocal(Point* p) const {
  // Each level only translates, and translations add, so walking from this widget up to the window
  // record gives the same total as walking down.
  for (const CWidget* w = this; w; w = w->parent) w->ParentToLocal(p);
}

void CWidget::ToWindowPoint(Point* p) const {
  for (const CWidget* w = this; w; w = w->parent) w->LocalToParent(p);
}

void CWidget::WindowToLocalRect(Rect* r) const {
  // Only this widget's x and y are removed, not its content offset, so the result is in outer
  // coordinates; the parent chain then removes each ancestor's position and offset.
  Point a = {r->left - x, r->top - y};
  Point b = {r->right - x, r->bottom - y};
  if (parent) {
    parent->WindowToLocal(&a);
    parent->WindowToLocal(&b);
  }
  *r = {a.x, a.y, b.x, b.y};
}

// The outer box starts at its own origin before being moved to desktop coordinates.
Rect CWidget::ToWindowRect() const {
  Rect r = {0, 0, width, height};
  RectToWindow(&r);
  return r;
}

void CWidget::RectToWindow(Rect* r) const {
  Point a = {r->left + x, r->top + y};
  Point b = {r->right + x, r->bottom + y};
  if (parent) {
    parent->ToWindowPoint(&a);
    parent->ToWindowPoint(&b);
  }
  *r = {a.x, a.y, b.x, b.y};
}

void CWidget::ContentToLocalRect(Rect* r) const {
  const Point o = GetContentOffset();
  *r = {r->left + o.x, r->top + o.y, r->right + o.x, r->bottom + o.y};
}

bool CWidget::ContainsPoint(const Point& p) const { return ToWindowRect().Contains(p.x, p.y); }

bool CWidget::ContentContainsPoint(const Point& p) const {
  // The content rectangle comes in outer coordinates, so it is moved to desktop coordinates like
  // the box.
  Rect c = ContentRectOf(width, height, flags);
  RectToWindow(&c);
  return c.Contains(p.x, p.y);
}

bool CWidget::HitTest(const Point& p) const { return IsVisible() && ContainsPoint(p); }

i32 CWidget::HitTestNonClient(const Point& p) const {
  // Converts to outer coordinates the same way as WindowToLocalRect, because the theme's frame hit
  // test measures from the widget's outer corner.
  Point local = {p.x - x, p.y - y};
  if (parent) parent->WindowToLocal(&local);
  return ThemePainter()->HitTestFrame(local.x, local.y, width, height, flags);
}

bool CWidget::IsWithin(const CWidget* ancestor) const {
  // The widget counts as within itself; a null ancestor never matches, so the result is false.
  for (const CWidget* w = this; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}
