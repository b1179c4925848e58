# Whether the Python module is built, decided before the libraries are made:
# the module links them into a shared object, so they must then be
# position-independent. Not in sanitizer or fuzz builds (an instrumented
# extension does not load into a plain Python).
option(QUANTIVO_PYTHON "Build the Python module when pybind11 is there" ON)
set(QUANTIVO_PYTHON_MODULE OFF)
if(QUANTIVO_PYTHON AND NOT QUANTIVO_SANITIZE AND NOT QUANTIVO_FUZZ)
  # Debian's own Python: it has Debian's dask and pytest, which a python3
  # earlier on PATH (a pyenv shim) may not. -DPython3_EXECUTABLE=... overrides.
  if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3)
  endif()
  find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
  if(Python3_FOUND)
    find_package(pybind11 CONFIG QUIET)
  endif()
  if(Python3_FOUND AND pybind11_FOUND)
    set(QUANTIVO_PYTHON_MODULE ON)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    # No interposition of our own functions: keeps -fPIC code as fast as before.
    add_compile_options(-fno-semantic-interposition)
  else()
    message(STATUS "Python module not built: pybind11-dev or python3-dev missing")
  endif()
endif()
