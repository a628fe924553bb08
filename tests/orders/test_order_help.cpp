// The order screen's help page as a nurse reads it: every button it names
// is one the screen shows.
#include "DemoWardFixture.h"

#include "app/HelpViewer.h"
#include "app/TextHelpers.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ward;

namespace {

// Adds nothing to ordertest::OrderScreenTest; it gives the parameterised test below a suite of its
// own for WARD_DB_TEST_SUITE.
class OrderHelp : public ordertest::OrderScreenTest {};

TEST_P(OrderHelp, ThePageNamesOnlyWhatTheScreenShows)
{
    TfrmBQ_YZLL &s = open();
    const QString topic = HelpTopicOfForm(s.objectName());
    // An empty topic means the form maps to no help page, so there would be nothing to compare.
    ASSERT_FALSE(topic.isEmpty());
    QFile page(HelpTopicSource(topic));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic.toStdString();
    const QString text = QString::fromUtf8(page.readAll());

    // Each caption is reduced to the form the page quotes it in: the accelerator is removed, a
    // trailing one-character suffix in parentheses is dropped, and blanks are trimmed.
    QSet<QString> captions;
    for (QToolButton *b : s.findChildren<QToolButton *>())
        captions.insert(CaptionWithoutAccelerator(b->text()).remove(QRegularExpression(QStringLiteral("\\(.\\)$"))).trimmed());
    for (QAction *a : s.findChildren<QAction *>())
        captions.insert(CaptionWithoutAccelerator(a->text()).remove(QRegularExpression(QStringLiteral("\\(.\\)$"))).trimmed());
    for (QTabWidget *t : s.findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            captions.insert(
                CaptionWithoutAccelerator(t->tabText(i)).trimmed().remove(QRegularExpression(QStringLiteral("\\(.\\)$"))));
    int named = 0;
    // Only names between curly double quotes are checked, and each one must match a caption.
    static const QRegularExpression quoted(QStringLiteral("“([^”]+)”"));
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        ++named;
        EXPECT_TRUE(captions.contains(name)) << name.toStdString();
    }
    // Requiring five names keeps the test from passing on a page that quotes nothing.
    EXPECT_GE(named, 5);
}

WARD_DB_TEST_SUITE(OrderHelp);

} // namespace
