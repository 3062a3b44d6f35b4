/* The libraries that kestrum-cli loads at their first call: loading one and
 * finding one of its functions, for lazy_call.S. */
#include <dlfcn.h>
#include <pthread.h>
#include <string.h>
#include <unistd.h>

/* As lazy_libraries.cmake lays them out. */
struct kestrum_lazy_library {
  const char* soname;
  void* handle;
};

struct kestrum_lazy_entry {
  void** slot;
  const char* name;
  struct kestrum_lazy_library* library;
};

void* kestrum_lazy_resolve(const struct kestrum_lazy_entry* entry)
    __attribute__((visibility("hidden")));

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static void Say(const char* text) {
  const size_t length = strlen(text);
  if (write(STDERR_FILENO, text, length) != (ssize_t)length) return;
}

/* The function of entry, its library loaded if need be, and kept in its slot
 * for the calls that follow. A library or function that cannot be found is a
 * broken installation: reported, and the process ends with status 1. */
void* kestrum_lazy_resolve(const struct kestrum_lazy_entry* entry) {
  pthread_mutex_lock(&lock);
  struct kestrum_lazy_library* library = entry->library;
  if (!library->handle) library->handle = dlopen(library->soname, RTLD_NOW | RTLD_LOCAL);
  void* function = library->handle ? dlsym(library->handle, entry->name) : NULL;
  if (!function) {
    const char* why = dlerror();
    Say("kestrum-cli: error: cannot use ");
    Say(entry->name);
    Say(" of ");
    Say(library->soname);
    Say(why ? ": " : "");
    Say(why ? why : "");
    Say("\n");
    _exit(1);
  }
  __atomic_store_n(entry->slot, function, __ATOMIC_RELEASE);
  pthread_mutex_unlock(&lock);
  return function;
}
