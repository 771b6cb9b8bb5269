#pragma once
// The notifier of a batch run: nothing waits for a user. Every message goes
// to standard error and, once the installation folder is known, is appended
// to "Scambo.log" there with the time, the user and the command; questions
// take their default answer.
#include "installation/installationlog.h"
#include "ulvo95/core/notifier.h"

#include <QString>
#include <QStringList>

namespace ulvo::scambo {

using installation::AppendToLog;
using installation::kLogFile;

class BatchNotifier : public Notifier
{
public:
    // command: what the run was asked to do, as the log shows it.
    explicit BatchNotifier(QString command);

    // The folder of "Scambo.log"; empty: standard error only. The notes
    // given before it was known go there first.
    void setLogFolder(const QString &folder);

    void message(Kind kind, const QString &text, const QString &title = QString()) override;
    Answer question(const QString &text, const QString &title = QString(),
                    Answer defaultAnswer = Answer::No) override;

    // A line for the log and standard error, such as the exit code.
    void log(const QString &text);
    // A line for "Scambo.log" alone: the technical detail of a message the
    // user reads in words of his own; held until the log's folder is known.
    void note(const QString &text);

private:
    void write(const QString &kind, const QString &text);
    // Appends to the log; the first line it cannot take is said once, on
    // standard error, in the run's own words.
    void append(const QString &kind, const QString &text);

    QString m_command;
    QString m_folder;
    QStringList m_notes;  // given before the folder was known
    bool m_toldUnwritten = false;
};

} // namespace ulvo::scambo
