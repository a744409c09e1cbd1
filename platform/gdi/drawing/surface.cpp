// Window surfaces and their PNG output.
#include <cairo.h>

#include <internal/gdi/gdi_surface.h>
#include <internal/kernel/hostpath.h>
#include <internal/kernel/hugepages.h>
#include <winbase.h>

namespace win32::gdi {
namespace {

// A window's pixels are all written at its first paint. Each fresh 4 KB page
// costs a fault, so a surface of a few hundred KB costs many of them; held in
// huge-page memory (internal/kernel/hugepages.h), it costs one fault per
// 2 MB where the kernel grants them. Smaller surfaces (tool tips, menus)
// would waste most of a huge page.
constexpr size_t kHugePageFrom = size_t{256} << 10;

struct HugeMapping {
  void* base;
  size_t length;
};

const cairo_user_data_key_t kMappingKey{};

void unmapPixels(void* data) {
  auto* mapping = static_cast<HugeMapping*>(data);
  unmapHugePages(mapping->base, mapping->length);
  delete mapping;
}

// An image surface over huge-page memory; nullptr when the mapping cannot
// be made (the caller then takes an ordinary one).
cairo_surface_t* createHugePageSurface(int width, int height) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  if (stride <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  if (bytes < kHugePageFrom) return nullptr;
  size_t length = 0;
  void* base = mapHugePages(bytes, &length);
  if (base == nullptr) return nullptr;
  auto* mapping = new HugeMapping{base, length};
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(static_cast<unsigned char*>(base), CAIRO_FORMAT_RGB24, width, height, stride);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &kMappingKey, mapping, unmapPixels) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    unmapPixels(mapping);
    return nullptr;
  }
  return surface;
}

}  // namespace

cairo_surface_t* createWindowSurface(int width, int height) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  cairo_surface_t* surface = createHugePageSurface(width, height);
  if (!surface) surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return surface;
}

bool writePng(cairo_surface_t* surface, const char* path) {
  if (!surface || !path || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  cairo_surface_flush(surface);
  std::string host = resolveHostPath(path);
  cairo_status_t status = cairo_surface_write_to_png(surface, host.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    SetLastError(status == CAIRO_STATUS_NO_MEMORY ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

}  // namespace win32::gdi
