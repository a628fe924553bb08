#pragma once
// The system's help: one HTML topic per screen, shown in one help window.
// Topics are looked up in the "bqhl" folder beside the program first (a
// hospital may put its own pages there), then among the pages built into
// the program. A screen without a topic opens nothing.
#include <QString>

class QTextBrowser;
class QWidget;

namespace ward {

// The topic name of a screen ("医嘱维护"): its "helpTopic" property when it
// has one, else the topic of its form name, else its caption when a page of
// that name exists (a new screen needs no more than its page
// "app/help/<caption>.htm"); empty when it has none.
QString HelpTopicOfScreen(const QWidget *screen);
// The topic of a form name (letter case and a window number suffix ignored).
QString HelpTopicOfForm(const QString &formName);

// The page of a topic, or empty when there is none.
QString HelpTopicSource(const QString &topic);

// Shows the topic in the help window; false (and nothing shown) when the
// topic has no page.
bool ShowHelpTopic(const QString &topic);
// The help of a screen (F1).
bool ShowScreenHelp(const QWidget *screen);

// The help window while it exists.
QTextBrowser *helpWindow();
// Closes the help window (the program ends).
void CloseHtmlHelp();

} // namespace ward
