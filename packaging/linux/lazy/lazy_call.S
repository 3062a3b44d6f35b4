# The way in of every function of a library loaded at its first call (see
# lazy_libraries.cmake): a function's entry jumps through its slot, which at
# first holds the function's slow path; that puts the function's record in
# r11 and comes here. This keeps the arguments, has kestrum_lazy_resolve load
# the library and fill the slot, and jumps to the function with the arguments
# as they came, so it returns straight to its caller.
	.text
	.globl kestrum_lazy_call
	.hidden kestrum_lazy_call
	.type kestrum_lazy_call, @function
kestrum_lazy_call:
	pushq %rdi
	pushq %rsi
	pushq %rdx
	pushq %rcx
	pushq %r8
	pushq %r9
	pushq %rax
	# Seven pushes after the return address leave the stack 16-byte aligned.
	subq $128, %rsp
	movdqu %xmm0, 0(%rsp)
	movdqu %xmm1, 16(%rsp)
	movdqu %xmm2, 32(%rsp)
	movdqu %xmm3, 48(%rsp)
	movdqu %xmm4, 64(%rsp)
	movdqu %xmm5, 80(%rsp)
	movdqu %xmm6, 96(%rsp)
	movdqu %xmm7, 112(%rsp)
	movq %r11, %rdi
	call kestrum_lazy_resolve
	movq %rax, %r11
	movdqu 0(%rsp), %xmm0
	movdqu 16(%rsp), %xmm1
	movdqu 32(%rsp), %xmm2
	movdqu 48(%rsp), %xmm3
	movdqu 64(%rsp), %xmm4
	movdqu 80(%rsp), %xmm5
	movdqu 96(%rsp), %xmm6
	movdqu 112(%rsp), %xmm7
	addq $128, %rsp
	popq %rax
	popq %r9
	popq %r8
	popq %rcx
	popq %rdx
	popq %rsi
	popq %rdi
	jmp *%r11
	.size kestrum_lazy_call, .-kestrum_lazy_call

	.section .note.GNU-stack,"",@progbits
