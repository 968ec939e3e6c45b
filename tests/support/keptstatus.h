#pragma once
#include <QString>
#include <QStringList>

// What a file that takes another's place must keep beyond its bytes, as a user sets and lists it.

// Its mode, owner, group, number of names and extended attributes with their values (its ACL
// among them), of the name itself where that is a link: one "what=value" entry each, so that
// a failed comparison names what changed.
QStringList keptStatus(const QString& path);
// Runs one of the system's tools (setfacl, setfattr), true when it succeeded.
bool runTool(const QString& program, const QStringList& arguments);
// Mode 0640 and an extended attribute of the user's namespace.
bool withAttribute(const QString& path);
// Mode 0640 and an ACL entry for another user.
bool withAcl(const QString& path);
