// Where a test program finds the source tree, the program folder and its scratch folder. The
// build writes the three paths into one small generated file (TestPaths.cpp in the build folder),
// so every test source compiles to the same object in any checkout and the compiler cache serves
// a fresh clone. Included into every test source by the build.
#pragma once

namespace lw::test {
extern const char* const kSourceDir;
extern const char* const kProgramDir;
extern const char* const kTestTmp;
} // namespace lw::test

#define LW_SOURCE_DIR (::lw::test::kSourceDir)
#define LW_PROGRAM_DIR (::lw::test::kProgramDir)
#define LW_TEST_TMP (::lw::test::kTestTmp)
