/*
 * Reads the package-build switch from the environment, where only the value 1 counts, and combines
 * it with runningAsRoot to decide, and explain, whether root-only cases may run.
 */
#include "support/packagebuild.h"

#include "support/scratchfs.h"

bool inPackageBuild()
{
    return qEnvironmentVariableIntValue("OLMA_TEST_NO_SERVICES") == 1;
}

bool mayUseRootsRights()
{
    return runningAsRoot() && !inPackageBuild();
}

QByteArray withoutRootsRights(const char* what)
{
    if (inPackageBuild())
        return QByteArray(what) + " needs root's rights, which the package build does not use";
    if (!runningAsRoot())
        return QByteArray(what) + " needs root's rights, and the tests run as an ordinary user";
    return {};
}
