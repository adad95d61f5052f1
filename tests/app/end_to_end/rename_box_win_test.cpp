// An open rename in a data project's folder tree belongs to its folder:
// turned by the wheel, the tree's rows scroll and the name box goes with
// the folder's row, as a person sees it on the screen, and Enter names
// that folder. A click on another folder ends the rename and selects the
// folder clicked, though the renamed one moved to its sorted place. A
// folder opened and closed by clicks on its expander, in a tree the wheel
// scrolled, stays under the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window/main_frame.h"
#include "app_session_win.h"
#include "open_page_win.h"
#include "person_win.h"
#include "runtime/win.h"
#include "ui/support/fresh_paint.h"
#include "widget_on_screen_win.h"

TEST(EndToEndRename, TheBoxMovesWithItsFolderWhenTheWheelScrollsTheTree) {
  CAppSession app;
  ASSERT_TRUE(app.Run([&](CPerson& p) {
    ASSERT_TRUE(NewProject(p));
    // Each Insert makes a folder inside the selected one and opens its
    // name; Enter keeps the name: a chain taller than the pane.
    for (int i = 0; i < 14; ++i) {
      ASSERT_TRUE(p.Press(VK_INSERT));
      ASSERT_TRUE(p.Press(VK_RETURN));
    }
    for (u32 key : {VK_HOME, VK_DOWN, VK_DOWN, VK_F2}) ASSERT_TRUE(p.Press(key));
    TreeItemHandle edited = kNullItem;
    i32 level = -1;
    ScreenPoint over = {0, 0};
    p.OnUi([&](CMainFrame& f) {
      auto& tree = OpenPageAs<ExplorerPage>(f)->tree;
      ASSERT_TRUE(tree.IsEditingLabel());
      ASSERT_TRUE(tree.flags & kFlagVScroll) << "the tree is taller than its pane";
      ASSERT_EQ(1.0, tree.positionY) << "its top rows shown";
      edited = tree.EditedItem();
      level = tree.Lookup(edited)->level;
      over = Middle(tree);
    });
    ASSERT_TRUE(p.TurnWheel(over, 1));
    p.OnUi([&](CMainFrame& f) {
      auto& tree = OpenPageAs<ExplorerPage>(f)->tree;
      EXPECT_LT(tree.positionY, 1.0) << "the rows scrolled";
      ASSERT_TRUE(tree.IsEditingLabel() && ItemHandlesEqual(edited, tree.EditedItem()));
      Rect label;
      ASSERT_TRUE(tree.GetItemRect(&label, true, edited));
      const Point o = tree.GetScrollOffset();
      EXPECT_EQ(label.left - o.x, tree.editor.x);
      EXPECT_EQ(label.top - o.y, tree.editor.y) << "the box over its folder's label";
      EXPECT_TRUE(LooksAsPaintedFresh(f, tree)) << "the tree on the screen";
    });
    for (u32 key : {u32('M'), u32('O'), u32('V'), u32('E'), u32('D'), u32(VK_RETURN)}) ASSERT_TRUE(p.Press(key));
    p.OnUi([&](CMainFrame& f) {
      auto& tree = OpenPageAs<ExplorerPage>(f)->tree;
      EXPECT_FALSE(tree.IsEditingLabel());
      i32 named = 0;
      for (u32 row = 0; row < tree.VisibleRowCount(); ++row) {
        const TreeItem* item = tree.Lookup(tree.VisibleRow(row));
        if (!item || std::u16string(item->text.c_str()) != u"moved") continue;
        ++named;
        EXPECT_EQ(level, item->level) << "the folder the box was opened for";
      }
      EXPECT_EQ(1, named);
    });
  }));
}

namespace {

// The folders under the project's disc, from the top row down, each with
// whether it is open ("+") and selected ("*").
std::u16string FolderRows(ExplorerPage& page) {
  std::u16string out;
  for (u32 row = 1; row < page.tree.VisibleRowCount(); ++row) {
    const TreeItem* item = page.tree.Lookup(page.tree.VisibleRow(row));
    if (!item) continue;
    out += std::u16string(item->text.c_str()) + ((item->flags & kTreeExpanded) ? u"+" : u"") +
           ((item->flags & kTreeSelected) ? u"*" : u"") + u" ";
  }
  return out;
}

}  // namespace

// Folders b, c and d, with x inside d; b renamed z, the rename ended by a
// click on c: c is selected and d still open, so Delete removes c.
TEST(EndToEndRename, AClickOnAnotherFolderEndsTheRenameAndSelectsThatFolder) {
  CAppSession app;
  ASSERT_TRUE(app.Run([&](CPerson& p) {
    ASSERT_TRUE(NewProject(p));
    const std::vector<std::vector<u32>> keys = {
        {VK_HOME, VK_INSERT, 'B', VK_RETURN}, {VK_HOME, VK_INSERT, 'C', VK_RETURN},
        {VK_HOME, VK_INSERT, 'D', VK_RETURN}, {VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN, VK_INSERT, 'X', VK_RETURN},
        {VK_HOME, VK_DOWN, VK_F2, 'Z'}};
    for (const auto& line : keys)
      for (u32 key : line) ASSERT_TRUE(p.Press(key));
    ScreenPoint onC = {0, 0};
    p.OnUi([&](CMainFrame& f) {
      ExplorerPage& page = *OpenPageAs<ExplorerPage>(f);
      ASSERT_EQ(u"b* c d+ x ", FolderRows(page));
      ASSERT_TRUE(page.tree.IsEditingLabel());
      Rect label;
      ASSERT_TRUE(page.tree.GetItemRect(&label, true, page.tree.VisibleRow(2)));
      const Point o = page.tree.GetScrollOffset();
      onC = MiddleOnScreen(page.tree, {label.left - o.x, label.top - o.y, label.right - o.x, label.bottom - o.y});
    });
    ASSERT_TRUE(p.MovePointer(onC));
    ASSERT_TRUE(p.LeftButton(true, onC));
    ASSERT_TRUE(p.LeftButton(false, onC));
    p.OnUi([&](CMainFrame& f) {
      ExplorerPage& page = *OpenPageAs<ExplorerPage>(f);
      EXPECT_FALSE(page.tree.IsEditingLabel());
      EXPECT_EQ(u"c* d+ x z ", FolderRows(page)) << "the folder clicked, the open one still open";
    });
    ASSERT_TRUE(p.Press(VK_DELETE));
    p.OnUi([&](CMainFrame& f) { EXPECT_EQ(u"d+* x z ", FolderRows(*OpenPageAs<ExplorerPage>(f))); });
  }));
}

// Fourteen folders; the seventh holds six and is closed. The wheel scrolls
// the tree two rows down; a click on the seventh's expander opens it and
// another closes it, each leaving its row under the pointer, as the tree
// on the screen shows.
TEST(EndToEndRename, AFolderOpenedInAScrolledTreeStaysUnderThePointer) {
  CAppSession app;
  ASSERT_TRUE(app.Run([&](CPerson& p) {
    ASSERT_TRUE(NewProject(p));
    for (int i = 0; i < 14; ++i)
      for (u32 key : {VK_HOME, VK_INSERT, VK_RETURN}) ASSERT_TRUE(p.Press(key));
    ASSERT_TRUE(p.Press(VK_HOME));
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(p.Press(VK_DOWN));
    for (int i = 0; i < 6; ++i)
      for (u32 key : {VK_INSERT, VK_RETURN, VK_LEFT}) ASSERT_TRUE(p.Press(key));
    ASSERT_TRUE(p.Press(VK_LEFT));  // closes it
    TreeItemHandle folder = kNullItem;
    ScreenPoint over = {0, 0};
    p.OnUi([&](CMainFrame& f) {
      auto& tree = OpenPageAs<ExplorerPage>(f)->tree;
      folder = tree.selected;
      ASSERT_EQ(6u, tree.GetChildCount(folder));
      ASSERT_FALSE(tree.Lookup(folder)->flags & kTreeExpanded);
      over = Middle(tree);
    });
    ASSERT_TRUE(p.TurnWheel(over, 2));
    Point local = {0, 0};
    ScreenPoint onExpander = {0, 0};
    p.OnUi([&](CMainFrame& f) {
      auto& tree = OpenPageAs<ExplorerPage>(f)->tree;
      ASSERT_LT(tree.positionY, 1.0) << "the rows scrolled";
      Rect row;
      ASSERT_TRUE(tree.GetItemRect(&row, false, folder));
      const Point o = tree.GetScrollOffset();
      local = {8 - o.x, row.top + tree.rowHeight / 2 - o.y};
      ASSERT_TRUE(local.y > 0 && local.y < tree.viewHeight) << "its row in view";
      onExpander = OnScreen(tree, local);
    });
    ASSERT_TRUE(p.MovePointer(onExpander));
    for (const bool open : {true, false}) {
      ASSERT_TRUE(p.LeftButton(true, onExpander));
      ASSERT_TRUE(p.LeftButton(false, onExpander));
      p.OnUi([&](CMainFrame& f) {
        auto& tree = OpenPageAs<ExplorerPage>(f)->tree;
        EXPECT_EQ(open, (tree.Lookup(folder)->flags & kTreeExpanded) != 0);
        EXPECT_TRUE(ItemHandlesEqual(folder, tree.ItemUnderPoint(local))) << "its row under the pointer";
        EXPECT_TRUE(LooksAsPaintedFresh(f, tree)) << "the tree on the screen";
      });
    }
  }));
}
