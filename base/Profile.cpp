#include "base/Profile.h"

namespace profile {

const char kProgramKey[] = "应用程序向导生成的本地应用程序";

}  // namespace profile
