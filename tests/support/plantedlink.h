#pragma once
// A link planted under a name a program writes, pointing at a file outside
// whose bytes must come through the run untouched; after the run the name
// must be a regular file of its own.
#include "tests/support/filebytes.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace test {

inline const QByteArray kOutsideBytes = QByteArrayLiteral("fuori: da non toccare\r\n");

class PlantedLink
{
public:
    // name becomes a link to outside, a file made with kOutsideBytes.
    PlantedLink(const QString &name, const QString &outside)
        : m_name(name)
        , m_outside(outside)
    {
        QFile::remove(name);
        writeFile(outside, kOutsideBytes);
        EXPECT_TRUE(QFile::link(outside, name)) << name.toStdString();
    }

    enum class After { File, FileOrNothing };

    // The outside file as it was, and the name a regular file, no link; or,
    // for a file the run removes at its end, no link.
    void expectReplaced(After after = After::File) const
    {
        EXPECT_EQ(readFile(m_outside), kOutsideBytes) << m_name.toStdString();
        struct stat st = {};
        if (::lstat(QFile::encodeName(m_name).constData(), &st) != 0) {
            EXPECT_EQ(after, After::FileOrNothing) << m_name.toStdString() << " is missing";
            return;
        }
        EXPECT_TRUE(S_ISREG(st.st_mode)) << m_name.toStdString() << " is no regular file";
    }

private:
    QString m_name;
    QString m_outside;
};

// The permission bits of path, the link itself not followed.
inline mode_t permissions(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(07777);
}

} // namespace test
