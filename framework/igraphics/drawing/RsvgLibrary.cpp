/*
 * The library is opened once, on the first Get, through function-local statics whose
 * initialisation C++ runs exactly once even across threads; a failed open makes every later Get
 * return null without retrying. Open resolves each needed symbol by name and stops at the first
 * that is missing.
 */
#include "igraphics/drawing/RsvgLibrary.h"

#include <dlfcn.h>

namespace iplug::igraphics
{

namespace
{

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
  // The untyped pointer from dlsym is cast to the member's function-pointer type.
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

} // namespace

const RsvgLibrary* RsvgLibrary::Get()
{
  static RsvgLibrary library;
  static const bool opened = library.Open();
  return opened ? &library : nullptr;
}

bool RsvgLibrary::Open()
{
  // Never closed: GLib's type registrations cannot be unloaded.
  void* const library = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library)
    return false;
  // GObject's and GLib's functions come through librsvg's own dependencies.
  return Find(library, "rsvg_handle_new_from_file", mNewFromFile) &&
         Find(library, "rsvg_handle_get_intrinsic_dimensions", mGetIntrinsicDimensions) &&
         Find(library, "rsvg_handle_get_intrinsic_size_in_pixels", mGetIntrinsicSizeInPixels) &&
         Find(library, "rsvg_handle_render_document", mRenderDocument) &&
         Find(library, "g_object_unref", mObjectUnref) && Find(library, "g_error_free", mErrorFree);
}

} // namespace iplug::igraphics
