// Every dialog opens at a size that shows what it holds in this machine's
// font: its texts whole and every column of its grids, within the screen.
#include "app/BaseForms.h"
#include "app/DialogHook.h"
#include "app/DialogSizing.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// A dialog around a grid of `columns` columns of `width` pixels and a line
// of text, laid out by hand at a size too small for both.
struct GridDialog : TfrmRootModel {
    GridDialog(int columns, int width)
    {
        auto *layout = new QVBoxLayout(this);
        label = new QLabel(QStringLiteral("病人药品医嘱提取处方确认：请核对药房、规格和数量后确认发送"), this);
        grid = new QTableView(this);
        model.setColumnCount(columns);
        model.setRowCount(8);
        grid->setModel(&model);
        for (int c = 0; c < columns; ++c)
            grid->setColumnWidth(c, width);
        layout->addWidget(label);
        layout->addWidget(grid, 1);
        resize(300, 120);
    }
    int columnsWidth() const { return grid->horizontalHeader()->length(); }
    QStandardItemModel model;
    QLabel *label = nullptr;
    QTableView *grid = nullptr;
};

QRect freeArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(DialogSizing, ADialogShowsItsTextAndEveryColumnOfItsGrid)
{
    GridDialog d(6, 90);
    FitDialogSize(&d);
    EXPECT_GE(d.width(), d.label->sizeHint().width());
    EXPECT_GE(d.grid->width(), d.columnsWidth());
    EXPECT_LE(d.width(), freeArea().width());
    // A grid dialog takes a good part of the screen's height, and may grow.
    EXPECT_GE(d.height(), freeArea().height() / 2);
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(DialogSizing, NeverWiderThanTheScreenAndNeverShrinksAUsersSize)
{
    GridDialog wide(40, 200);
    FitDialogSize(&wide);
    EXPECT_LE(wide.width(), freeArea().width());
    EXPECT_LE(wide.height(), freeArea().height());

    GridDialog small(2, 60);
    small.resize(freeArea().width() - 100, freeArea().height() - 100);
    const QSize given = small.size();
    FitDialogSize(&small);
    EXPECT_EQ(small.size(), given);
}

TEST(DialogSizing, AFixedDialogStaysFixedButHoldsItsText)
{
    QDialog d;
    auto *layout = new QVBoxLayout(&d);
    auto *label = new QLabel(QStringLiteral("请输入有效的用户名与口令，口令区分大小写"), &d);
    layout->addWidget(label);
    d.setFixedSize(60, 20);
    FitDialogSize(&d);
    EXPECT_GE(d.width(), label->sizeHint().width());
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
}

TEST(DialogSizing, EveryDialogShownThroughTheShellIsFitted)
{
    GridDialog d(6, 90);
    int seenWidth = 0;
    setDialogHook([&](const DialogRequest &r) {
        if (r.dialog)
            seenWidth = r.dialog->width();
        return int(QDialog::Rejected);
    });
    execDialog(d);
    clearDialogHook();
    EXPECT_GE(seenWidth, d.columnsWidth());

    // A screen window of the root model shown by itself is fitted as well.
    GridDialog shown(6, 90);
    shown.show();
    EXPECT_GE(shown.grid->width(), shown.columnsWidth());
    shown.hide();
}
