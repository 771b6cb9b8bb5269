#pragma once
// The help engine's stand-in: opens a page of the installation in the
// desktop's browser through the desktop's opener, "xdg-open" found on PATH,
// and tells, once the opener has ended, whether the page can have been shown.
//
// A started opener only says that it started: xdg-utils with no browser
// ends with 3 and shows nothing, and a text browser with no terminal writes
// the page on its standard output. So the opener runs apart (a browser it
// starts may stay open long after it), reads no input, and writes its
// standard output to a file of its own, never to a pipe that would break
// under a browser still running when this program ends; the page counts as
// written out as text when that output holds the page's title (the text of
// its <title>, which a text browser shows as the page's first heading).
#include <QObject>
#include <QString>

namespace platform {

// How an opener ended.
struct PageOutcome
{
    enum class Is {
        Shown,       // the opener ended with 0 and wrote no page out
        NoOpener,    // no opener on PATH
        NotStarted,  // the opener could not be started
        Failed,      // the opener ended with a status other than 0, or through a signal
        AsText,      // the opener wrote the page out as text: no window showed it
    };
    Is is = Is::Shown;
    QString page;       // the page asked for
    QString opener;     // the opener's path, when one was found
    int exitCode = 0;   // of Failed: its exit status, -1 for a signal
    QString error;      // of NotStarted: why

    bool shown() const { return is == Is::Shown; }
};

class PageOpener : public QObject
{
    Q_OBJECT
public:
    explicit PageOpener(QObject *parent = nullptr);
    // An opener still running when this object goes is ended; a browser it
    // started is a process of its own and stays.
    ~PageOpener() override;

    // Starts the opener on the page, an absolute path. ended follows once
    // the opener has ended, or at once (before open returns) when none
    // could be started.
    void open(const QString &page);

signals:
    void ended(const platform::PageOutcome &outcome);
};

} // namespace platform
