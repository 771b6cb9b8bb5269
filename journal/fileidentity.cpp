/*
 * Turns what stands at a name into text that can be compared later. EntryIdentity sorts by kind of
 * entry and passes regular files to ContentIdentity, which opens and hashes them, whole or by
 * samples. A failed read comes back as an empty string.
 */
#include "journal/fileidentity.h"

#include "platform/heldfolder.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

namespace ulvo::journal {

QString ContentIdentity(QFile &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint64 size = file.size();
    if (size <= kWholeBytes) {
        if (!file.seek(0) || !hash.addData(&file))
            return QString();
        return QString::fromLatin1(hash.result().toHex());
    }
    // Evenly spread, the last block ending at the file's end.
    const qint64 step = (size - kSampleBytes) / (kSamples - 1);
    for (int i = 0; i < kSamples; ++i) {
        // Division rounds step down: at 1048577 bytes step is 68812 and 15 * step is 1032180, so
        // the last block starts at 1032193 instead, or the final 13 bytes would go unread.
        const qint64 at = i == kSamples - 1 ? size - kSampleBytes : i * step;
        if (!file.seek(at))
            return QString();
        const QByteArray block = file.read(kSampleBytes);
        // A short read, as when the file shrinks meanwhile, gives no identity.
        if (block.size() != kSampleBytes)
            return QString();
        hash.addData(block);
    }
    return QStringLiteral("%1:%2").arg(size).arg(QString::fromLatin1(hash.result().toHex()));
}

QString ContentIdentity(const platform::HeldFolder &folder, const QString &name)
{
    QFile file;
    if (!folder.openFile(file, name))
        return QString();
    return ContentIdentity(file);
}

std::optional<QString> EntryIdentity(const platform::HeldFolder &folder, const QString &name)
{
    switch (folder.entry(name).kind) {
    case platform::HeldFolder::Kind::Missing:
        return QString();
    case platform::HeldFolder::Kind::File:
        // Empty means unreadable here but nothing there to the caller, so it becomes nullopt.
        if (QString identity = ContentIdentity(folder, name); !identity.isEmpty())
            return identity;
        return std::nullopt;
    case platform::HeldFolder::Kind::Link:
        return QStringLiteral("link ")
            + QString::fromLatin1(
                QCryptographicHash::hash(QFile::encodeName(folder.linkTarget(name)), QCryptographicHash::Sha256).toHex());
    case platform::HeldFolder::Kind::Folder:
    case platform::HeldFolder::Kind::Other:
        break;
    }
    return std::nullopt;
}

} // namespace ulvo::journal
