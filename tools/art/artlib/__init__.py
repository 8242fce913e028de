"""Generators of the program's pictures: the map, the icons and the start page."""
