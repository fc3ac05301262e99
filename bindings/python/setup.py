"""A wheel that carries the library is a wheel of one platform: py3-none-PLATFORM.

Without a library beside the package (vandrix/vandrix.dll,
vandrix/libvandrix.so.1, ...) the wheel is pure Python, and the package
finds the library through VANDRIX_LIBRARY or the system's search.
"""
import pathlib

from setuptools import setup
from setuptools.dist import Distribution

try:
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:
    from wheel.bdist_wheel import bdist_wheel

LIBRARIES = ("vandrix.dll", "libvandrix.so.1", "libvandrix.so", "libvandrix.dylib", "libvandrix.1.dylib")
CARRIES = any((pathlib.Path(__file__).resolve().parent / "vandrix" / name).is_file() for name in LIBRARIES)


class Platform(Distribution):
    def has_ext_modules(self):
        return CARRIES


class PlatformWheel(bdist_wheel):
    def finalize_options(self):
        super().finalize_options()
        self.root_is_pure = not CARRIES

    def get_tag(self):
        python, abi, platform = super().get_tag()
        return ("py3", "none", platform) if CARRIES else (python, abi, platform)


setup(distclass=Platform, cmdclass={"bdist_wheel": PlatformWheel})
