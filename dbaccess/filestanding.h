#pragma once
// What stands under a name a program opens, when it is no regular file, in
// words for a message: the databases, the installation marker, the lock.
// Looked at without opening it, as a pipe would hold an open for ever.
#include <QString>

namespace ulvo {

enum class LinkToFile { Accepted, Refused };

// "al suo posto c'è una pipe (FIFO), non un file", "è un collegamento
// simbolico che non porta a nessun file"; empty for a regular file or for
// nothing at all. A link to a regular file is one unless links refuses it.
QString NoRegularFile(const QString &path, LinkToFile links = LinkToFile::Accepted);

} // namespace ulvo
