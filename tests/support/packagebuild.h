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

// Skips a test that needs root's rights where it may not use them, with the true reason.
#define SKIP_WITHOUT_ROOTS_RIGHTS(what)                                                                      \
    do {                                                                                                     \
        if (!mayUseRootsRights())                                                                            \
            QSKIP(inPackageBuild() ? what " needs root's rights, which the package build does not use"       \
                                   : what " needs root's rights");                                           \
    } while (false)
