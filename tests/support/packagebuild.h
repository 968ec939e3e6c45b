#pragma once
#include <QTest>

// The package build (OLMA_TEST_NO_SERVICES=1, set by debian/rules) starts no X server, print
// scheduler or other service and uses no root's rights, whatever the machine has: a test that
// needs them skips there, saying so. Anywhere else a missing tool fails the test, since
// scripts/install-deps.sh installs every one.
bool inPackageBuild();
// Root's rights to mount file systems and make device nodes: as root, outside the package build.
bool mayUseRootsRights();

#define SKIP_IN_PACKAGE_BUILD(what)                                                                          \
    do {                                                                                                     \
        if (inPackageBuild())                                                                                \
            QSKIP("the package build starts no " what);                                                      \
    } while (false)

// Why a case that needs root's rights cannot run here, or an empty text when it can: the package
// build uses none, and an ordinary user has none.
QByteArray withoutRootsRights(const char* what);
#define SKIP_WITHOUT_ROOTS_RIGHTS(what)                                                                      \
    do {                                                                                                     \
        if (const QByteArray why = withoutRootsRights(what); !why.isEmpty())                                 \
            QSKIP(why.constData());                                                                          \
    } while (false)

// A case that needs a small file system of its own: where mounting one is refused (a container
// that allows no mounts) it skips saying so, since nothing here can stand in for a full disk.
#define SKIP_UNLESS_MOUNTED(mount)                                                                           \
    do {                                                                                                     \
        if (!(mount).mounted())                                                                              \
            QSKIP("mounting a small file system was refused here, so no disk can be made full");             \
    } while (false)
