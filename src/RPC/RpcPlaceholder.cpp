// The host bridge library.
