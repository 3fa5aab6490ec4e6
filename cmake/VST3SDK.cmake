# Builds the parts of the vendored VST3 SDK that the plug-in, the validator and our loader test need,
# straight from third_party/vst3sdk (left untouched). The SDK's own warnings are silenced per target so
# that our build stays warning-clean; its headers reach our code as system headers for the same reason.

set(VST3SDK_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/third_party/vst3sdk)
set(_sdk ${VST3SDK_ROOT}/public.sdk/source)

function(vst3sdk_library name type)
  add_library(${name} ${type} ${ARGN})
  # Every SDK library ends up inside the plug-in's shared object as well as in executables.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${name} PRIVATE -w)
endfunction()

vst3sdk_library(vst3_pluginterfaces STATIC
  ${VST3SDK_ROOT}/pluginterfaces/base/conststringtable.cpp
  ${VST3SDK_ROOT}/pluginterfaces/base/coreiids.cpp
  ${VST3SDK_ROOT}/pluginterfaces/base/funknown.cpp
  ${VST3SDK_ROOT}/pluginterfaces/base/ustring.cpp)
target_include_directories(vst3_pluginterfaces SYSTEM PUBLIC ${VST3SDK_ROOT})
# The SDK's build switch: DEVELOPMENT turns on its debug checks and messages.
target_compile_definitions(vst3_pluginterfaces PUBLIC
  $<IF:$<CONFIG:Debug>,DEVELOPMENT=1,RELEASE=1>)

vst3sdk_library(vst3_base STATIC
  ${VST3SDK_ROOT}/base/source/baseiids.cpp
  ${VST3SDK_ROOT}/base/source/fbuffer.cpp
  ${VST3SDK_ROOT}/base/source/fdebug.cpp
  ${VST3SDK_ROOT}/base/source/fdynlib.cpp
  ${VST3SDK_ROOT}/base/source/fobject.cpp
  ${VST3SDK_ROOT}/base/source/fstreamer.cpp
  ${VST3SDK_ROOT}/base/source/fstring.cpp
  ${VST3SDK_ROOT}/base/source/timer.cpp
  ${VST3SDK_ROOT}/base/source/updatehandler.cpp
  ${VST3SDK_ROOT}/base/thread/source/fcondition.cpp
  ${VST3SDK_ROOT}/base/thread/source/flock.cpp)
target_link_libraries(vst3_base PUBLIC vst3_pluginterfaces Threads::Threads ${CMAKE_DL_LIBS})

vst3sdk_library(vst3_sdk_common STATIC
  ${_sdk}/common/commoniids.cpp
  ${_sdk}/common/commonstringconvert.cpp
  ${_sdk}/common/memorystream.cpp
  ${_sdk}/common/pluginview.cpp
  ${_sdk}/common/readfile.cpp
  ${_sdk}/common/threadchecker_linux.cpp
  ${_sdk}/vst/utility/stringconvert.cpp)
target_link_libraries(vst3_sdk_common PUBLIC vst3_base)

# What a single-component plug-in is built on: the effect with its edit controller (which the effect's
# source compiles in itself), buses and the class factory; and the Linux module entry points, as
# objects, since nothing in the plug-in calls them.
vst3sdk_library(vst3_sdk_main OBJECT
  ${_sdk}/main/moduleinit.cpp
  ${_sdk}/main/linuxmain.cpp)
target_link_libraries(vst3_sdk_main PUBLIC vst3_pluginterfaces)
vst3sdk_library(vst3_sdk STATIC
  ${_sdk}/main/pluginfactory.cpp
  ${_sdk}/vst/vstsinglecomponenteffect.cpp
  ${_sdk}/vst/vstcomponentbase.cpp
  ${_sdk}/vst/vstbus.cpp
  ${_sdk}/vst/vstparameters.cpp
  ${_sdk}/vst/vstinitiids.cpp)
target_link_libraries(vst3_sdk PUBLIC vst3_sdk_common)

# What a host needs to load a bundle and drive its component.
vst3sdk_library(vst3_sdk_hosting STATIC
  ${_sdk}/vst/hosting/connectionproxy.cpp
  ${_sdk}/vst/hosting/eventlist.cpp
  ${_sdk}/vst/hosting/hostclasses.cpp
  ${_sdk}/vst/hosting/module.cpp
  ${_sdk}/vst/hosting/module_linux.cpp
  ${_sdk}/vst/hosting/parameterchanges.cpp
  ${_sdk}/vst/hosting/pluginterfacesupport.cpp
  ${_sdk}/vst/hosting/plugprovider.cpp
  ${_sdk}/vst/hosting/processdata.cpp
  ${_sdk}/vst/moduleinfo/moduleinfoparser.cpp
  ${_sdk}/vst/vstpresetfile.cpp
  ${_sdk}/vst/vstinitiids.cpp)
target_link_libraries(vst3_sdk_hosting PUBLIC vst3_sdk_common)
# module_linux.cpp uses <filesystem>; the library lives in libstdc++ itself since GCC 9.

# The SDK's conformance suite, from the sources its sample lists (the sample leaves out the
# parameter-function-name test).
set(_validator ${VST3SDK_ROOT}/public.sdk/samples/vst-hosting/validator/source)
file(GLOB _testsuite_sources CONFIGURE_DEPENDS ${_sdk}/vst/testsuite/*/*.cpp ${_sdk}/vst/testsuite/*.cpp
     ${_sdk}/vst/hosting/test/*.cpp)
list(FILTER _testsuite_sources EXCLUDE REGEX "/parameterfunctionname\\.cpp$")
add_executable(validator
  ${_testsuite_sources}
  ${_sdk}/main/moduleinit.cpp
  ${_sdk}/vst/utility/testing.cpp
  ${_validator}/main.cpp
  ${_validator}/usediids.cpp
  ${_validator}/validator.cpp)
target_compile_options(validator PRIVATE -w)
target_link_libraries(validator PRIVATE vst3_sdk_hosting)

# The SDK's editor host sample: opens a bundle's editor in a window of its own (scripts/open-editor). Its
# Linux part needs Xlib only, although the sample's own build file also asks for GTK.
set(_editorhost ${VST3SDK_ROOT}/public.sdk/samples/vst-hosting/editorhost/source)
add_executable(editorhost
  ${_editorhost}/editorhost.cpp
  ${_editorhost}/usediids.cpp
  ${_editorhost}/platform/linux/platform.cpp
  ${_editorhost}/platform/linux/runloop.cpp
  ${_editorhost}/platform/linux/window.cpp)
target_compile_options(editorhost PRIVATE -w)
target_link_libraries(editorhost PRIVATE vst3_sdk_hosting PkgConfig::X11)
