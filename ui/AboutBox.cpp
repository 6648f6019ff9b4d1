#include "ui/AboutBox.h"

#include "ui/Version.h"

namespace pelmora {

QString AboutTitle() {
    return QStringLiteral("About ") + QString::fromUtf8(kApplicationTitle);
}

// "<title> v major.minor.revision", an empty line, the author line, the contact line.
QString AboutText() {
    return QStringLiteral("%1 v %2.%3.%4\r\n\r\n%5\r\n%6")
        .arg(QString::fromUtf8(kApplicationTitle))
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRevision)
        .arg(QStringLiteral("Written by the Pelmora Loader developers."),
             QStringLiteral("Report problems through the project's issue tracker."));
}

}  // namespace pelmora
