# Run by cmake --install: copies the VST3 bundle whole, or fails naming what it lacks, so that a host
# never finds half a plug-in. The folder is chosen now, for the user who installs: ZQ_VST3_INSTALL_DIR
# from the environment, else ~/.vst3 (where Linux hosts look); DESTDIR applies as to every install.
# Expects ZQ_VST3_BUNDLE (the built bundle) and ZQ_VST3_BUNDLE_FILES (its files, relative to it).
set(_missing "")
foreach(_file IN LISTS ZQ_VST3_BUNDLE_FILES)
  if(NOT EXISTS "${ZQ_VST3_BUNDLE}/${_file}")
    string(APPEND _missing "\n  ${ZQ_VST3_BUNDLE}/${_file}")
  endif()
endforeach()
if(_missing)
  get_filename_component(_build "${ZQ_VST3_BUNDLE}" DIRECTORY)
  message(FATAL_ERROR "The VST3 bundle is not built whole; it lacks:${_missing}\n"
                      "Build it first (cmake --build ${_build}), or install zq-render alone "
                      "(cmake --install ${_build} --component zq-render).")
endif()

if(NOT "$ENV{ZQ_VST3_INSTALL_DIR}" STREQUAL "")
  set(_folder "$ENV{ZQ_VST3_INSTALL_DIR}")
elseif(NOT "$ENV{HOME}" STREQUAL "")
  set(_folder "$ENV{HOME}/.vst3")
else()
  message(FATAL_ERROR "HOME is not set: give the VST3 folder as ZQ_VST3_INSTALL_DIR.")
endif()
file(INSTALL DESTINATION "${_folder}" TYPE DIRECTORY USE_SOURCE_PERMISSIONS FILES "${ZQ_VST3_BUNDLE}")
