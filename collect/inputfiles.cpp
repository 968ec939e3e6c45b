#include "collect/inputfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

QList<InputFile> filesInFolder(const QString& folder)
{
    QList<InputFile> found;
    const QDir base(QFileInfo(folder).absoluteFilePath());
    QDirIterator it(folder, {QStringLiteral("*.txe")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found << InputFile{path, base.relativeFilePath(QFileInfo(path).absoluteFilePath())};
    }
    std::sort(found.begin(), found.end(),
              [](const InputFile& a, const InputFile& b) { return a.path < b.path; });
    return found;
}

} // namespace

Inputs findRegistrationFiles(const QStringList& paths)
{
    Inputs inputs;
    QSet<QString> seen;
    const auto take = [&](const InputFile& f) {
        const QFileInfo info(f.path);
        const QString canonical = info.canonicalFilePath();
        const QString key = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
        if (!seen.contains(key)) {
            seen.insert(key);
            inputs.files << f;
        }
    };
    for (const QString& p : paths) {
        const QFileInfo info(p);
        if (info.isDir()) {
            for (const InputFile& f : filesInFolder(p))
                take(f);
        } else if (info.exists()) {
            take(InputFile{p, p});
        } else {
            inputs.missing << p;
        }
    }
    return inputs;
}
