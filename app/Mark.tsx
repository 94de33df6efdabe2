// The product mark: a curve touching its axis, on the brand tile.
export function Mark({ size = 32 }: { size?: number }) {
  return (
    <svg class="mark" viewBox="0 0 64 64" width={size} height={size} aria-hidden="true">
      <rect width="64" height="64" rx="14" fill="#1c65c8" />
      <path d="M11 45.5h42" stroke="#ffffff" stroke-opacity=".28" stroke-width="2.5" stroke-linecap="round" />
      <path
        d="M15.5 16.5C22 30 26 43 32 45.5C38 43 42 30 48.5 16.5"
        fill="none"
        stroke="#ffffff"
        stroke-width="5.5"
        stroke-linecap="round"
        stroke-linejoin="round"
      />
      <circle cx="32" cy="45.5" r="4.8" fill="#ffc94a" />
    </svg>
  );
}
