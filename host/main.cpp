#include <exception>
#include <iostream>

#include "host/ZqRender.h"

int main(int argc, char** argv)
{
  // Caught here, an exception unwinds through the pending files, whose destructors remove them.
  try
  {
    return RunZqRender(argc, argv, std::cout, std::cerr);
  }
  catch (const std::exception& e)
  {
    std::cerr << "zq-render: " << e.what() << '\n';
    return 1;
  }
}
