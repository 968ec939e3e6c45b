/*
 * Walks the given paths, depth first, into a flat list of inputs. path sorts each given path into
 * folder, file or missing; folder lists a folder's names and hands each to entry, which recurses
 * into subfolders or takes matching files. One Search serves every path, so m_taken (files by
 * resolved path), m_searched (folders by device and inode) and m_ancestors (the folders being
 * listed now) reach across all the paths.
 */
#include "collect/inputfiles.h"

#include "collect/nativenames.h"
#include "fileio/platformerror.h"
#include "platform/dialogs/errorbox.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

struct FolderId
{
    dev_t device;
    ino_t inode;
    // A folder is known by device and inode, so two paths to it through links compare equal.
    bool operator==(const FolderId&) const = default;
};

size_t qHash(const FolderId& id, size_t seed = 0)
{
    return ::qHash(qulonglong(id.device), seed) ^ ::qHash(qulonglong(id.inode), seed);
}

QString errorText(int err, const QString& path)
{
    return errorbox::withFullStop(IoError::fromErrno(err, path).message());
}

bool isRegistrationName(const QByteArray& name)
{
    // Case-insensitive; at least one character must come before the extension.
    return name.size() > 4 && name.right(4).toLower() == ".txe";
}

// The names in one folder, sorted; an error number when the folder cannot be read.
int listFolder(const QByteArray& folder, QList<QByteArray>& names)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return errno;
    // readdir returns null both at the end and on failure; only a nonzero errno tells them apart,
    // so it is cleared first.
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    if (errno != 0)
        return errno;
    // Sorted byte-wise, so entries are searched and listed in a fixed order.
    std::sort(names.begin(), names.end());
    return 0;
}

class Search
{
public:
    Search(Inputs& inputs, const std::function<void()>& onEntry) : m_inputs(inputs), m_onEntry(onEntry) {}

    void path(const QString& given)
    {
        const QByteArray native = nativename::toBytes(given);
        struct stat st
        {
        };
        // stat follows links, so a link to a folder is searched as a folder.
        if (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            m_givenShown = nativename::readable(given);
            folder(native, QString(), st);
        } else if (::lstat(native.constData(), &st) == 0 || errno != ENOENT) {
            take(native, nativename::readable(given));
        } else {
            m_inputs.missing << nativename::readable(given);
        }
    }

private:
    // `shown` is the folder's path inside the folder given, empty for that folder itself.
    void folder(const QByteArray& native, const QString& shown, const struct stat& st)
    {
        const FolderId id{st.st_dev, st.st_ino};
        const QString shownFolder = shown.isEmpty() ? m_givenShown : nativename::readable(shown);
        // Checked before m_searched, which also holds every ancestor, so a cycle is reported
        // rather than skipped in silence.
        if (m_ancestors.contains(id)) {
            report(shownFolder, QStringLiteral("This link leads back into a folder it is in, so it was "
                                               "searched only once."));
            return;
        }
        // Reached again through another link: its files have been taken already.
        if (m_searched.contains(id))
            return;
        m_searched.insert(id);
        QList<QByteArray> names;
        if (const int err = listFolder(native, names)) {
            report(shownFolder, QStringLiteral("The folder could not be searched: ") +
                                    errorText(err, nativename::fromBytes(native)));
            return;
        }
        // Pushed only after listing succeeded and popped after the children, so it holds exactly
        // the folders on the current path.
        m_ancestors << id;
        for (const QByteArray& name : names)
            entry(native + '/' + name,
                  shown.isEmpty() ? nativename::fromBytes(name) : shown + u'/' + nativename::fromBytes(name));
        m_ancestors.removeLast();
    }

    void entry(const QByteArray& native, const QString& shown)
    {
        // Called before the hidden check, so skipped entries count as progress too.
        if (m_onEntry)
            m_onEntry();
        const QByteArray name = native.mid(native.lastIndexOf('/') + 1);
        if (name.startsWith('.')) {
            ++m_inputs.hiddenSkipped;
            return;
        }
        struct stat st
        {
        };
        // Only the entry's own name is matched, so a link named *.txe is taken whatever it points
        // at.
        if (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            folder(native, shown, st);
        else if (isRegistrationName(name))
            take(native, nativename::readable(shown));
    }

    void take(const QByteArray& native, const QString& shown)
    {
        char* resolved = ::realpath(native.constData(), nullptr);
        // realpath fails for a dangling link; the link's own path then serves as the key.
        const QByteArray key = resolved ? QByteArray(resolved) : native;
        std::free(resolved);
        if (m_taken.contains(key))
            return;
        m_taken.insert(key);
        InputFile file{nativename::fromBytes(native), shown, {}, true};
        if (nativename::hasForeignBytes(file.path))
            file.problems << QStringLiteral("The file name is not in UTF-8.");
        m_inputs.files << file;
    }

    void report(const QString& shownFolder, const QString& problem)
    {
        // A trailing slash marks the row as a folder; its path stays empty.
        const QString name = shownFolder.endsWith(u'/') ? shownFolder : shownFolder + u'/';
        m_inputs.files << InputFile{QString(), name, {problem}, false};
    }

    Inputs& m_inputs;
    const std::function<void()>& m_onEntry;
    QString m_givenShown;
    QSet<QByteArray> m_taken;
    QSet<FolderId> m_searched;
    QList<FolderId> m_ancestors;
};

} // namespace

Inputs findRegistrationFiles(const QStringList& paths, const std::function<void()>& onEntry)
{
    Inputs inputs;
    Search search(inputs, onEntry);
    for (const QString& p : paths)
        search.path(p);
    return inputs;
}
