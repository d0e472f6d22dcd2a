# ORVAKEZ_SANITIZE builds the program, its tests and benchmarks with AddressSanitizer and
# UndefinedBehaviorSanitizer. Use a build folder of its own (build-asan): every object differs.
# The server module of db/module is plain C loaded by the PostgreSQL server, which carries no
# sanitizer runtime: it stays unsanitized (compile flags for C++ only, link flags for
# executables only).

option(ORVAKEZ_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(ORV_TEST_TIMEOUT 300)

if(ORVAKEZ_SANITIZE)
  set(_orv_sanitize -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${_orv_sanitize}>")
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-fsanitize=address,undefined>")
  # Line tables only (after the build type's -g and a CI build's -g0, so it wins): a report
  # names file and line, and the build is lighter and smaller than with full debug information.
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-g1>")
  # Qt's own allocations that live until exit are not the program's leaks; a fault of ours
  # stops the test with its report.
  # A sanitized run is several times slower.
  set(ORV_TEST_TIMEOUT 1200)
  set(ORV_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
