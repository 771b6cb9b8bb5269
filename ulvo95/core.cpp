// Anchor of the shared library; the concerns add their sources to it.
