// Runs a fuzz target over files and directories of inputs, so the corpus can be replayed under the
// sanitizers with any compiler.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{

void RunFile(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
  int nInputs = 0;
  for (int i = 1; i < argc; ++i)
  {
    const std::filesystem::path path = argv[i];
    if (std::filesystem::is_directory(path))
    {
      for (const auto& entry : std::filesystem::directory_iterator(path))
      {
        if (entry.is_regular_file())
        {
          RunFile(entry.path());
          ++nInputs;
        }
      }
    }
    else
    {
      RunFile(path);
      ++nInputs;
    }
  }
  std::printf("%d inputs replayed\n", nInputs);
  return nInputs > 0 ? 0 : 1;
}
