// Keeps engine_sdl a valid library before its first back end lands.
