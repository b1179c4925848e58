"""The build step behind pyproject.toml: a wheel of the package quantivo with its native
extension, the German model and the word lists inside it.

The extension comes from CMake. With QUANTIVO_CMAKE_BUILD_DIR naming a build folder that
holds it already (tools/build.sh build gives build/python/quantivo/_native*.so), that one is
taken as it is and nothing is compiled; otherwise the target quantivo_python is built in
build/pip/cmake (Release, no tests), through the compiler launcher in
CMAKE_CXX_COMPILER_LAUNCHER when set (ccache), with QUANTIVO_JOBS compiles at once.
"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

ROOT = pathlib.Path(__file__).resolve().parent
# setuptools' own folders, kept inside the ignored build/ rather than beside the sources.
WORK = ROOT / "build" / "pip"


def project_version():
    found = re.search(r"project\(quantivo\s+VERSION\s+([0-9][0-9.]*)",
                      (ROOT / "CMakeLists.txt").read_text(encoding="utf-8"))
    if not found:
        sys.exit("setup.py: no version in CMakeLists.txt's project()")
    return found.group(1)


def extension_name():
    return "_native" + sysconfig.get_config_var("EXT_SUFFIX")


def compiled_extension(build_temp):
    """The path of _native*.so for this interpreter: taken from QUANTIVO_CMAKE_BUILD_DIR, or
    built with CMake."""
    name = extension_name()
    given = os.environ.get("QUANTIVO_CMAKE_BUILD_DIR")
    if given:
        found = pathlib.Path(given).resolve() / "python" / "quantivo" / name
        if not found.is_file():
            sys.exit(f"setup.py: QUANTIVO_CMAKE_BUILD_DIR={given} holds no {found.name} for "
                     f"{sys.executable}; build it first (tools/build.sh {given}, with "
                     f"-DPython3_EXECUTABLE={sys.executable} for another Python)")
        return found
    folder = pathlib.Path(build_temp).resolve() / "cmake"
    jobs = os.environ.get("QUANTIVO_JOBS") or str(os.cpu_count() or 1)
    configure = ["cmake", "-S", str(ROOT), "-B", str(folder), "-DCMAKE_BUILD_TYPE=Release",
                 "-DBUILD_TESTING=OFF", f"-DPython3_EXECUTABLE={sys.executable}"]
    if shutil.which("ninja") and not os.environ.get("CMAKE_GENERATOR"):
        configure += ["-G", "Ninja"]
    try:
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(folder), "--target", "quantivo_python",
                        "-j", jobs], check=True)
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"setup.py: the CMake build of the extension failed: {error}")
    found = folder / "python" / "quantivo" / name
    if not found.is_file():
        sys.exit(f"setup.py: CMake built no {found} (pybind11-dev and python3-dev missing?)")
    return found


class BuildPackage(build_py):
    """The Python files as setuptools copies them, then the extension, the model and the word
    lists, so that the installed module finds its model beside itself."""

    def run(self):
        package = pathlib.Path(self.build_lib) / "quantivo"
        # A file removed from the sources must not linger in the next wheel.
        shutil.rmtree(package, ignore_errors=True)
        super().run()
        build_temp = self.get_finalized_command("build").build_temp
        native = package / extension_name()
        shutil.copyfile(compiled_extension(build_temp), native)
        native.chmod(0o755)
        # Debugging information would make the wheel several times as large.
        if shutil.which("strip"):
            subprocess.run(["strip", "--strip-debug", str(native)], check=True)
        for folder in ("models/de", "rsc"):
            target = package / folder
            shutil.rmtree(target, ignore_errors=True)
            shutil.copytree(ROOT / folder, target)
        shutil.copyfile(ROOT / "models" / "README.md", package / "models" / "README.md")
        shutil.copyfile(ROOT / "cmake" / "copyright", package / "COPYRIGHT")


class BinaryDistribution(Distribution):
    """A wheel for one Python and platform: the package holds a compiled extension."""

    def has_ext_modules(self):
        return True


WORK.mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    distclass=BinaryDistribution,
    cmdclass={"build_py": BuildPackage},
    options={"build": {"build_base": str(WORK)}, "egg_info": {"egg_base": str(WORK)}},
)
