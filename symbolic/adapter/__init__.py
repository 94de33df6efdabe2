"""Symbolic operations adapter: SymPy behind the calculator's symbolic requests."""

from .cas import READY, CasError, T, answer, handle, run

__all__ = ["READY", "CasError", "T", "answer", "handle", "run"]
