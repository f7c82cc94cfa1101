// The grids of the three category windows in desktop and tablet mode: row height, font size and
// weight, and the screen font on the cells and the header; and Escape typed in any of them.
#include "CategoriesFixture.h"

#include "categories/CategoryAssign.h"
#include "categories/CategoryForm.h"
#include "categories/CatgAssignAll.h"

#include <QPointer>
#include <QTest>

#include <functional>

namespace ui = platform::ui;

namespace {

using WindowStyleTest = CategoriesTest;

TEST_F(WindowStyleTest, GridsFollowTheModeAndTheScreenFont) {
    open();
    core::g().ScreenFontName = QStringLiteral("DejaVu Serif");
    for (const bool tablet : {false, true}) {
        core::g().TabletModeOn = tablet;
        const QList<ui::DbGrid *> grids = {
            ui::form<categories::CategoryForm>()->CatgGrid, ui::form<categories::CategoryAssign>()->CatgGrid,
            ui::form<categories::CategoryAssign>()->CatgIdGrid, ui::form<categories::CatgAssignAll>()->CatgGrid};
        for (ui::DbGrid *g : grids) {
            SCOPED_TRACE(g->window()->objectName().toStdString() + "." + g->objectName().toStdString());
            EXPECT_DOUBLE_EQ(g->rowHeightTwips(), tablet ? 400 : 225.0709);
            EXPECT_EQ(g->font().pointSize(), tablet ? 14 : 8);
            EXPECT_EQ(g->font().bold(), !tablet);
            EXPECT_EQ(g->font().family(), QStringLiteral("DejaVu Serif"));
            EXPECT_EQ(g->headFont().family(), QStringLiteral("DejaVu Serif"));
            EXPECT_FALSE(g->allowUpdate());
        }
        for (ui::DbGrid *g : grids)
            ui::unloadForm(g->window());
        ui::flushUnloadedForms();
    }
}

// The lists that take typed letters for themselves took Escape too, so it closed the window only
// when a button had the focus.
TEST_F(WindowStyleTest, EscapeInAnyGridClosesItsWindowAndChangesNothing) {
    open();
    const qint64 blues = addCategory(QStringLiteral("Blues"));
    link(recordIdOf(QStringLiteral("Cherry")), blues);
    go(QStringLiteral("SongName=\"Cherry\""));
    const std::function<ui::DbGrid *()> grids[] = {[] { return ui::form<categories::CategoryForm>()->CatgGrid; },
                                                   [] { return ui::form<categories::CategoryAssign>()->CatgGrid; },
                                                   [] { return ui::form<categories::CategoryAssign>()->CatgIdGrid; },
                                                   [] { return ui::form<categories::CatgAssignAll>()->CatgGrid; }};
    for (const auto &gridOf : grids) {
        ui::DbGrid *g = gridOf();
        QPointer<QWidget> window = g->window();
        SCOPED_TRACE(window->objectName().toStdString() + "." + g->objectName().toStdString());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Escape);
        ui::flushUnloadedForms();
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_EQ(songsOf(blues), QString::number(recordIdOf(QStringLiteral("Cherry"))));
        EXPECT_EQ(categoryNames(), QStringLiteral("Blues"));
        EXPECT_TRUE(w->lblCategory->text().isEmpty());
        EXPECT_TRUE(prompts.asked().isEmpty());
        if (window)
            ui::unloadForm(window);
        ui::flushUnloadedForms();
    }
}

} // namespace
