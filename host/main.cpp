#include <iostream>

#include "host/ZqRender.h"

int main(int argc, char** argv)
{
  return RunZqRender(argc, argv, std::cout, std::cerr);
}
