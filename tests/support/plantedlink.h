#pragma once
// A link planted under a name a program writes, symbolic or hard, to a file
// outside whose bytes must come through the run untouched; after the run the
// name must be a regular file of its own, never the outside file.
#include "tests/support/filebytes.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace test {

inline const QByteArray kOutsideBytes = QByteArrayLiteral("fuori: da non toccare\r\n");

class PlantedLink
{
public:
    enum class Kind { Symbolic, Hard };

    // name becomes a link to outside, a file made with kOutsideBytes.
    PlantedLink(const QString &name, const QString &outside, Kind kind = Kind::Symbolic)
        : m_name(name)
        , m_outside(outside)
    {
        QFile::remove(name);
        writeFile(outside, kOutsideBytes);
        const bool made = kind == Kind::Symbolic
            ? QFile::link(outside, name)
            : ::link(QFile::encodeName(outside).constData(), QFile::encodeName(name).constData()) == 0;
        EXPECT_TRUE(made) << name.toStdString();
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
        struct stat outside = {};
        if (::stat(QFile::encodeName(m_outside).constData(), &outside) == 0) {
            EXPECT_FALSE(outside.st_dev == st.st_dev && outside.st_ino == st.st_ino)
                << m_name.toStdString() << " is still the outside file";
        }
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
