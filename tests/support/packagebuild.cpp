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
